// The one buffer a call works in. The postfix list grows up from its start; the
// converter's stack of pending tokens and bracket levels grows down from its end. Every
// non-blank character adds at most one entry to the two together, besides the one marker
// at the bottom of the stack, so a text of up to 256 characters never leaves the storage
// inside the object, which lives on the caller's stack (a little over 4 KiB of it);
// longer texts move to the heap, growing four times at a step, so that what is
// copied on the way stays a third of the final size.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "vantrel.h"

namespace vantrel {

class TokenBuffer {
 public:
  static constexpr size_t kInlineEntries = 256 + 1;

  // Where the two lists meet, held by the converter in locals: the free entries are
  // [out, top); the output is [begin, out), the stack [top, end) with its top at top.
  struct Cursor {
    value_t* out;
    value_t* top;

    bool full() const { return out == top; }
  };

  TokenBuffer() = default;
  TokenBuffer(const TokenBuffer&) = delete;
  TokenBuffer& operator=(const TokenBuffer&) = delete;

  Cursor Begin() { return {data_ + output_size_, data_ + capacity_ - stack_size_}; }
  // Records where the converter left the two lists. The cursor goes by value, here and
  // to Grow, so that the converter's copy never has its address taken and stays in
  // registers.
  void End(Cursor cursor) {
    output_size_ = size_t(cursor.out - data_);
    stack_size_ = size_t(data_ + capacity_ - cursor.top);
  }
  // Makes the storage four times larger, keeping both lists; returns where they now meet.
  // Nothing when the memory cannot be had: the lists stay as they were.
  [[nodiscard]] std::optional<Cursor> Grow(Cursor cursor) {
    End(cursor);
    const size_t capacity = capacity_ * 4;
    std::unique_ptr<value_t[]> data(new (std::nothrow) value_t[capacity]);
    if (!data) return std::nullopt;
    std::memcpy(data.get(), data_, output_size_ * sizeof(value_t));
    std::memcpy(data.get() + capacity - stack_size_, data_ + capacity_ - stack_size_,
                stack_size_ * sizeof(value_t));
    heap_ = std::move(data);
    data_ = heap_.get();
    capacity_ = capacity;
    return Begin();
  }

  // The postfix list.
  value_t* output() { return data_; }
  const value_t* output() const { return data_; }
  size_t output_size() const { return output_size_; }

 private:
  value_t inline_[kInlineEntries];  // deliberately left uninitialised: written before read
  std::unique_ptr<value_t[]> heap_;
  value_t* data_ = inline_;
  size_t capacity_ = kInlineEntries;
  size_t output_size_ = 0;
  size_t stack_size_ = 0;
};

}  // namespace vantrel
