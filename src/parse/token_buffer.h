// The one buffer a call works in. The postfix list grows up from its start; the
// converter's stack of pending tokens and bracket levels grows down from its end. Every
// non-blank character adds at most one entry to the two together, so a text of up to
// kInlineEntries characters never leaves the storage inside the object, which lives on
// the caller's stack; longer texts move to the heap, doubling as they grow.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>

#include "vantrel.h"

namespace vantrel {

class TokenBuffer {
 public:
  static constexpr size_t kInlineEntries = 4096 + 8;

  TokenBuffer() = default;
  TokenBuffer(const TokenBuffer&) = delete;
  TokenBuffer& operator=(const TokenBuffer&) = delete;

  // The postfix list.
  value_t* output() { return data_; }
  const value_t* output() const { return data_; }
  size_t output_size() const { return output_size_; }
  void Emit(const value_t& token) {
    if (output_size_ + stack_size_ == capacity_) [[unlikely]] Grow();
    data_[output_size_++] = token;
  }

  // The converter's stack; index 0 is its bottom.
  size_t stack_size() const { return stack_size_; }
  value_t& top() { return data_[capacity_ - stack_size_]; }
  void Push(const value_t& token) {
    if (output_size_ + stack_size_ == capacity_) [[unlikely]] Grow();
    ++stack_size_;
    top() = token;
  }
  void Pop() { --stack_size_; }
  void EmitTop() {
    // Room is assured: the entry only moves from the stack to the output.
    data_[output_size_++] = top();
    --stack_size_;
  }

 private:
  void Grow() {
    const size_t capacity = capacity_ * 2;
    auto data = std::make_unique_for_overwrite<value_t[]>(capacity);
    std::memcpy(data.get(), data_, output_size_ * sizeof(value_t));
    std::memcpy(data.get() + capacity - stack_size_, data_ + capacity_ - stack_size_,
                stack_size_ * sizeof(value_t));
    heap_ = std::move(data);
    data_ = heap_.get();
    capacity_ = capacity;
  }

  value_t inline_[kInlineEntries];  // deliberately left uninitialised: written before read
  std::unique_ptr<value_t[]> heap_;
  value_t* data_ = inline_;
  size_t capacity_ = kInlineEntries;
  size_t output_size_ = 0;
  size_t stack_size_ = 0;
};

}  // namespace vantrel
