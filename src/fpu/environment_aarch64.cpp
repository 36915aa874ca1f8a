#include "fpu/environment.h"

#if defined(__aarch64__)

#include <bit>
#include <initializer_list>

namespace vantrel {

namespace {

using namespace fpu_bits;
using namespace exception_flag;

// FPSR's flags in exception_flag's bits, and back.
constexpr struct {
  uint64_t fpsr;
  uint8_t flag;
} kFlagBits[] = {{0x01, kInvalid},   {0x02, kZeroDivide}, {0x04, kOverflow},
                 {0x08, kUnderflow}, {0x10, kInexact},    {0x80, kDenormal}};

uint8_t FlagsOf(uint64_t fpsr) {
  uint8_t flags = 0;
  for (const auto& bit : kFlagBits) flags = uint8_t(flags | (fpsr & bit.fpsr ? bit.flag : 0));
  return flags;
}

uint64_t FpsrOf(uint8_t flags) {
  uint64_t fpsr = 0;
  for (const auto& bit : kFlagBits) fpsr |= flags & bit.flag ? bit.fpsr : 0;
  return fpsr;
}

}  // namespace

double NaNAsOnX86(double first, double second) {
  constexpr uint64_t kQuiet = uint64_t{1} << 51;
  for (const double operand : {first, second}) {
    if (operand != operand) return std::bit_cast<double>(std::bit_cast<uint64_t>(operand) | kQuiet);
  }
  return std::bit_cast<double>(uint64_t{0xFFF8000000000000});  // x86's default NaN
}

void EnterDefaultModes(HostModes& host, ControlWords words) {
  host.fpcr = words.fpcr;
  host.fpsr = aarch64::ReadFpsr();
  aarch64::WriteFpcr(words.fpcr & ~kFpcrModes);
}

void LeaveDefaultModes(const HostModes& host) {
  aarch64::WriteFpcr(host.fpcr);
  aarch64::WriteFpsr(host.fpsr);
}

SavedFlags SaveAndClearFlags() {
  const uint64_t fpsr = aarch64::ReadFpsr();
  aarch64::WriteFpsr(fpsr & ~kFpsrFlags);
  return {fpsr};
}

void RestoreFlags(const SavedFlags& saved) { aarch64::WriteFpsr(saved.fpsr); }

ExceptionFlags TakeRaisedFlags() {
  const uint64_t fpsr = aarch64::ReadFpsr();
  aarch64::WriteFpsr(fpsr & ~kFpsrFlags);
  return {FlagsOf(fpsr), 0};
}

// FPSR is written directly: in the default modes no trap is enabled, so the flags raised
// are exactly those an operation would have raised, and nothing else happens.
void RaiseEveryFlagOf(ExceptionFlags flags) {
  aarch64::WriteFpsr(aarch64::ReadFpsr() | FpsrOf(flags.double_unit));
}

}  // namespace vantrel

#endif
