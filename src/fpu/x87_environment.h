// What fnstenv stores and fldenv loads: the only way to write the x87 status word's flags.
#pragma once

#include <cstdint>

namespace vantrel {

// The control word, the status word, the tags and where the last instruction and operand
// were.
struct X87Environment {
  uint32_t control;
  uint32_t status;
  uint32_t rest[5];
};

}  // namespace vantrel
