/*
 * Binds a parameter's name to a field owned by a module and turns that field's current value into
 * text. The constructors store the field's address, its kind and one extra word, and copy the name
 * into the object. GetValueText looks up the text form of the kind and reads the field through
 * that address, so the field must outlive the parameter. Numbers go through ValueText, which
 * appends them to a caller's buffer of PARAM_TEXT_SIZE bytes. CompareKeys and CopyText are the
 * string helpers for names.
 */
#include <cstring>

#include "decimal_text.h"
#include "param_text_form.h"
#include "zorModule.h"

namespace {

// A value text being written into text (PARAM_TEXT_SIZE bytes), always terminated: numbers
// separated by spaces, in the form of every locale (decimal_text.h).
class ValueText {
 public:
  explicit ValueText(char* text) : text_(text) { text_[0] = '\0'; }
  void Float(float value, int decimals) {
    Separate();
    used_ += WriteFixed(text_ + used_, PARAM_TEXT_SIZE - used_, value, decimals);
  }
  void Int(std::int32_t value) {
    Separate();
    used_ += WriteInt(text_ + used_, PARAM_TEXT_SIZE - used_, value);
  }

 private:
  // Adds no space before the first number, nor when the buffer can't hold both the space and a new
  // terminator. After "12", used_ is 2: the space goes to index 2 and the terminator to index 3.
  void Separate() {
    if (used_ == 0 || used_ + 1 >= PARAM_TEXT_SIZE) return;
    text_[used_++] = ' ';
    text_[used_] = '\0';
  }
  char* text_;
  std::size_t used_ = 0;
};

}  // namespace

vexParam::vexParam(const char* key, char* text, std::size_t text_capacity, std::intptr_t extra_word)
    : type(PARAM_STRING), data(text), extra(extra_word), capacity(text_capacity) {
  CopyText(name, sizeof(name), key);
}

vexParam::vexParam(const char* key, std::int32_t* value, std::intptr_t extra_word)
    : type(PARAM_INT), data(value), extra(extra_word), capacity(0) {
  CopyText(name, sizeof(name), key);
}

vexParam::vexParam(const char* key, float* value, std::intptr_t extra_word)
    : type(PARAM_FLOAT), data(value), extra(extra_word), capacity(0) {
  CopyText(name, sizeof(name), key);
}

vexParam::vexParam(const char* key, std::uint32_t* value, std::intptr_t extra_word)
    : type(PARAM_COLOR), data(value), extra(extra_word), capacity(0) {
  CopyText(name, sizeof(name), key);
}

// Capacity stays 0 here, so a kind whose form is text yields an empty value text when bound this
// way.
vexParam::vexParam(const char* key, PARAM_TYPE kind, void* value, std::intptr_t extra_word)
    : type(kind), data(value), extra(extra_word), capacity(0) {
  CopyText(name, sizeof(name), key);
}

// The formatter's address travels in the extra word, and GetValueText casts it back only for
// PARAM_CUSTOM.
vexParam::vexParam(const char* key, void* value, vexParamFormatFn format)
    : type(PARAM_CUSTOM), data(value), extra(reinterpret_cast<std::intptr_t>(format)), capacity(0) {
  CopyText(name, sizeof(name), key);
}

void* vexParam::ScalarDeletingDestructor(unsigned flags) {
  return DestroySelf(this, flags);
}

vexParam::~vexParam() = default;  // the bound field belongs to the module

void vexParam::GetValueText(char* text) const {
  // Emptied first, so each case that breaks early leaves a valid empty string.
  text[0] = '\0';
  const ParamTextForm form = TextFormOf(type);
  switch (form.word) {
    case ParamWord::Text: {
      // The buffer may be unterminated; never read past what it was bound with.
      const char* value = static_cast<const char*>(data);
      if (value == nullptr) break;
      std::size_t length = strnlen(value, capacity);
      if (length > PARAM_TEXT_SIZE - 1) length = PARAM_TEXT_SIZE - 1;
      std::memcpy(text, value, length);
      text[length] = '\0';
      break;
    }
    case ParamWord::Int:
      IntsToText(text, static_cast<const int*>(data), form.count);
      break;
    case ParamWord::Float:
      // A single float keeps five decimals, a vector's elements two.
      if (form.count == 1) {
        ValueText(text).Float(*static_cast<const float*>(data), 5);
      } else {
        FloatsToText(text, static_cast<const float*>(data), form.count);
      }
      break;
    case ParamWord::Byte: {
      const std::uint32_t argb = *static_cast<const std::uint32_t*>(data);
      ValueText bytes(text);
      // Highest byte first: 0x80FF4020 becomes "128 255 64 32".
      for (int shift = 24; shift >= 0; shift -= 8)
        bytes.Int(static_cast<std::int32_t>((argb >> shift) & 0xFF));
      break;
    }
    case ParamWord::None: {
      if (type != PARAM_CUSTOM) break;  // kind 13 and unknown kinds have no text at all
      const auto format = reinterpret_cast<vexParamFormatFn>(extra);
      if (format == nullptr) break;
      format(text, data, 2);
      // Ends the text even if the formatter filled the buffer to its last byte.
      text[PARAM_TEXT_SIZE - 1] = '\0';
      break;
    }
  }
}

char* vexParam::FloatsToText(char* text, const float* values, int count) {
  ValueText floats(text);
  for (int i = 0; i < count; ++i) floats.Float(values[i], 2);
  return text;
}

char* vexParam::IntsToText(char* text, const int* values, int count) {
  ValueText ints(text);
  for (int i = 0; i < count; ++i) ints.Int(values[i]);
  return text;
}

// Folds only ASCII letters, so the order doesn't depend on the locale. Both keys must be non-null
// and terminated. A prefix sorts first: "Ab" against "abc" compares the terminator with 'c' and
// gives -1.
int CompareKeys(const char* a, const char* b) {
  const auto fold = [](unsigned char c) -> unsigned char {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
  };
  for (;; ++a, ++b) {
    const unsigned char ca = fold(static_cast<unsigned char>(*a));
    const unsigned char cb = fold(static_cast<unsigned char>(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == '\0') return 0;
  }
}

// Truncates to size - 1 characters and terminates: "laser" into 4 bytes gives "las". A null source
// gives an empty string, and size 0 writes nothing.
void CopyText(char* dst, std::size_t size, const char* src) {
  if (size == 0) return;
  const std::size_t length = src != nullptr ? strnlen(src, size - 1) : 0;
  if (length > 0) std::memmove(dst, src, length);  // src may be dst itself
  dst[length] = '\0';
}
