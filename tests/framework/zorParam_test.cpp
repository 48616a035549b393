// Value texts of parameter records, the key copy and the key comparison.

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "../../_INCLUDE/zorModule.h"

namespace {

using ParamPtr = std::unique_ptr<vexParam, ObjectDeleter>;

// Storage that the records under test point into, so it must outlive them. Everything starts at
// zero, which gives the empty string case its text, and five elements cover the widest vector
// kinds.
struct Fields {
  char text[64] = {};
  std::int32_t ints[5] = {};
  float floats[5] = {};
  std::uint32_t color = 0;
};

// Prints the mode it is given, so the expected text also pins the value that GetValueText passes
// to a callback, 2.
int FormatCustom(char* text, void* value, int mode) {
  return std::snprintf(text, PARAM_TEXT_SIZE, "custom %d mode %d", *static_cast<int*>(value), mode);
}

// Formats into a buffer of exactly PARAM_TEXT_SIZE and checks that a terminator was written within
// it.
std::string TextOf(const vexParam& param) {
  char text[PARAM_TEXT_SIZE];
  std::memset(text, 'x', sizeof(text));  // shows a missing terminator
  param.GetValueText(text);
  const void* end = std::memchr(text, '\0', sizeof(text));
  EXPECT_NE(end, nullptr) << "unterminated text for " << param.name;
  // Without a terminator, building a string from text would read past the buffer, so an empty one
  // is returned after the failure is reported.
  return end != nullptr ? std::string(text) : std::string();
}

// make fills the fields and returns a record pointing at them. It is a plain function pointer, so
// the lambdas cannot capture and work only through f.
struct ValueCase {
  const char* label;
  ParamPtr (*make)(Fields& f);
  const char* text;
};

// For most kinds the constructor is chosen by the pointer type. Vectors name their kind, because a
// float or int pointer alone stands for a single value.
const ValueCase kValueCases[] = {
    {"string",
     [](Fields& f) {
       std::strcpy(f.text, "laser");
       return ParamPtr(new vexParam("k", f.text, -1));
     },
     "laser"},
    {"empty string", [](Fields& f) { return ParamPtr(new vexParam("k", f.text, -1)); }, ""},
    {"int",
     [](Fields& f) {
       f.ints[0] = 42;
       return ParamPtr(new vexParam("k", &f.ints[0], -1));
     },
     "42"},
    {"negative int",
     [](Fields& f) {
       f.ints[0] = -1;
       return ParamPtr(new vexParam("k", &f.ints[0], -1));
     },
     "-1"},
    {"int min",
     [](Fields& f) {
       f.ints[0] = INT_MIN;
       return ParamPtr(new vexParam("k", &f.ints[0], -1));
     },
     "-2147483648"},
    {"float",
     [](Fields& f) {
       // A single float prints with five decimals, while the vector kinds below use two.
       f.floats[0] = 100.0f;
       return ParamPtr(new vexParam("k", &f.floats[0], -1));
     },
     "100.00000"},
    {"negative float",
     [](Fields& f) {
       f.floats[0] = -0.5f;
       return ParamPtr(new vexParam("k", &f.floats[0], -1));
     },
     "-0.50000"},
    {"color",
     [](Fields& f) {
       // The bytes print from highest to lowest: 0x80 is 128, 0xFF is 255, 0x40 is 64 and 0x20 is
       // 32.
       f.color = 0x80FF4020u;
       return ParamPtr(new vexParam("k", &f.color, -1));
     },
     "128 255 64 32"},
    {"color small bytes",
     [](Fields& f) {
       // Zero bytes at the top are still printed, so the text always has four numbers here: 0 0 10
       // 11.
       f.color = 0x00000A0Bu;
       return ParamPtr(new vexParam("k", &f.color, -1));
     },
     "0 0 10 11"},
    {"color all set",
     [](Fields& f) {
       // Each byte is read as unsigned; a signed reading would give -1.
       f.color = 0xFFFFFFFFu;
       return ParamPtr(new vexParam("k", &f.color, -1));
     },
     "255 255 255 255"},
    {"float2",
     [](Fields& f) {
       f.floats[0] = 1.0f;
       f.floats[1] = 0.5f;
       return ParamPtr(new vexParam("k", PARAM_FLOAT2, f.floats, -1));
     },
     "1.00 0.50"},
    {"float3",
     [](Fields& f) {
       f.floats[0] = 1.0f;
       f.floats[1] = 0.5f;
       f.floats[2] = -2.25f;
       return ParamPtr(new vexParam("k", PARAM_FLOAT3, f.floats, -1));
     },
     "1.00 0.50 -2.25"},
    {"float4",
     [](Fields& f) {
       const float values[4] = {0.5f, -0.25f, 2.0f, -3.0f};
       std::memcpy(f.floats, values, sizeof(values));
       return ParamPtr(new vexParam("k", PARAM_FLOAT4, f.floats, -1));
     },
     "0.50 -0.25 2.00 -3.00"},
    {"float5",
     [](Fields& f) {
       for (int i = 0; i < 5; ++i) f.floats[i] = static_cast<float>(i);
       return ParamPtr(new vexParam("k", PARAM_FLOAT5, f.floats, -1));
     },
     "0.00 1.00 2.00 3.00 4.00"},
    {"int2",
     [](Fields& f) {
       f.ints[0] = 1;
       f.ints[1] = -2;
       return ParamPtr(new vexParam("k", PARAM_INT2, f.ints, -1));
     },
     "1 -2"},
    {"int3",
     [](Fields& f) {
       f.ints[0] = 1;
       f.ints[1] = -2;
       f.ints[2] = 3;
       return ParamPtr(new vexParam("k", PARAM_INT3, f.ints, -1));
     },
     "1 -2 3"},
    {"int4",
     [](Fields& f) {
       // Negating 0 gives 0, so the first element prints without a sign.
       for (int i = 0; i < 4; ++i) f.ints[i] = -i;
       return ParamPtr(new vexParam("k", PARAM_INT4, f.ints, -1));
     },
     "0 -1 -2 -3"},
    {"int5",
     [](Fields& f) {
       for (int i = 0; i < 5; ++i) f.ints[i] = INT_MIN;
       return ParamPtr(new vexParam("k", PARAM_INT5, f.ints, -1));
     },
     "-2147483648 -2147483648 -2147483648 -2147483648 -2147483648"},
    {"kind 13", [](Fields& f) { return ParamPtr(new vexParam("k", PARAM_UNDEFINED13, f.ints, -1)); }, ""},
    {"kind 0", [](Fields& f) { return ParamPtr(new vexParam("k", static_cast<PARAM_TYPE>(0), f.ints, -1)); },
     ""},
    {"kind 15",
     [](Fields& f) { return ParamPtr(new vexParam("k", static_cast<PARAM_TYPE>(15), f.ints, -1)); }, ""},
    {"custom",
     [](Fields& f) {
       // The callback gets the address of the field and reads the first integer through it.
       f.ints[0] = 7;
       return ParamPtr(new vexParam("k", f.ints, FormatCustom));
     },
     "custom 7 mode 2"},
    {"custom without callback",
     [](Fields& f) { return ParamPtr(new vexParam("k", f.ints, static_cast<vexParamFormatFn>(nullptr))); },
     ""},
};

// Each case gets fresh fields, so no value carries over. They are declared before the record and
// therefore outlive it.
TEST(ParamText, EveryKind) {
  for (const ValueCase& c : kValueCases) {
    Fields fields;
    const auto param = c.make(fields);
    EXPECT_EQ(TextOf(*param), c.text) << c.label;
  }
}

// Overload resolution on the field's pointer type sets the kind. For a char array the capacity
// comes from the array type, 64 for Fields::text.
TEST(ParamText, ConstructorsRecordKindFieldAndExtra) {
  Fields f;
  const vexParam text("t", f.text, -1);
  const vexParam integer("i", &f.ints[0], -1);
  const vexParam real("f", &f.floats[0], 5);
  const vexParam color("c", &f.color, -1);
  EXPECT_EQ(text.type, PARAM_STRING);
  EXPECT_EQ(text.capacity, sizeof(f.text));
  EXPECT_EQ(integer.type, PARAM_INT);
  EXPECT_EQ(real.type, PARAM_FLOAT);
  EXPECT_EQ(real.extra, 5);
  EXPECT_EQ(color.type, PARAM_COLOR);
  EXPECT_EQ(color.data, &f.color);
  EXPECT_EQ(integer.extra, -1);
}

// Every vector element at its widest still fits the 256-byte text.
TEST(ParamText, WidestVectorsFit) {
  float floats[5];
  int ints[5];
  // At two decimals, -FLT_MAX takes 43 characters: a sign, 39 digits, the point and 2 more. Five
  // of them with four spaces make 219, below 256.
  for (float& v : floats) v = -FLT_MAX;
  // INT_MIN takes 11 characters, so five with four spaces make 59.
  for (int& v : ints) v = INT_MIN;
  const vexParam wide_floats("k", PARAM_FLOAT5, floats, -1);
  const std::string text = TextOf(wide_floats);
  EXPECT_LT(text.size(), PARAM_TEXT_SIZE);
  EXPECT_EQ(text.back(), '0');  // the last element is whole, only the trailing space dropped
  const vexParam wide_ints("k", PARAM_INT5, ints, -1);
  EXPECT_LT(TextOf(wide_ints).size(), PARAM_TEXT_SIZE);
}

// Two limits apply: the output holds 255 characters and a terminator, and reading stops at the
// capacity of the field even when no terminator is found.
TEST(ParamText, StringKeepsTo255CharactersAndItsBuffer) {
  struct Case {
    std::size_t buffer;
    std::size_t length;  // characters written, terminator after them when it fits
    std::size_t expected;
  };
  const Case cases[] = {
      {300, 255, 255},  // the longest string that prints whole
      {300, 256, 255},  // cut to fit the text
      {300, 299, 255},
      {8, 8, 8},  // unterminated buffer: no byte past it is read
  };
  for (const Case& c : cases) {
    auto buffer = std::make_unique<char[]>(c.buffer);  // exact size, so ASan sees an overread
    std::memset(buffer.get(), 'a', c.length);
    // When length equals the buffer size, as in the 8 and 8 case, there is no room for a
    // terminator and none is written.
    if (c.length < c.buffer) buffer[c.length] = '\0';
    // A heap pointer carries no array size, so this constructor is told the capacity.
    const vexParam param("k", buffer.get(), c.buffer, -1);
    EXPECT_EQ(TextOf(param), std::string(c.expected, 'a')) << c.buffer << "/" << c.length;
  }
}

// A name holds 63 characters and a terminator. The 63-character key is kept whole, and the
// 100-character key is cut to the same text.
TEST(ParamText, KeyIsCopiedBounded) {
  const std::string key63(63, 'k');
  const std::string key100(100, 'k');
  int value = 0;
  EXPECT_STREQ(vexParam(key63.c_str(), &value, -1).name, key63.c_str());
  EXPECT_STREQ(vexParam(key100.c_str(), &value, -1).name, key63.c_str());
}

// A record only points at its field and does not own it. Here the field is a local array, which
// must never be freed.
TEST(ParamText, DeletingRecordLeavesFieldAlone) {
  char text[16] = "keep";
  DestroyObject(new vexParam("k", text, -1));
  EXPECT_STREQ(text, "keep");
}

// The order matters beyond equality, since it decides where keys land when a module sorts its
// parameters.
TEST(CompareKeys, FoldsOnlyAsciiLettersAndComparesUnsigned) {
  struct Case {
    const char* a;
    const char* b;
    // Expected direction only: -1, 0 or 1. The size of the result is not part of the contract.
    int sign;
  };
  // With signed characters, \xE9 (233) would turn negative and sort ahead of z. When one key is
  // the start of the other, as with ab and abc, the longer one is greater.
  const Case cases[] = {
      {"damage", "DAMAGE", 0}, {"deflect_rnd", "deflects", -1},  // '_' (95) before letters
      {"_x", "Alpha", -1},     {"[", "A", -1},                   // '[' is 91, below the folded 'a'
      {"\xE9", "z", 1},                                          // bytes above 127 sort last
      {"\xC9", "\xE9", -1},                                      // no folding outside A to Z
      {"abc", "ab", 1},        {"", "", 0},
  };
  for (const Case& c : cases) {
    const int result = CompareKeys(c.a, c.b);
    // Reduces the result to its sign: 5 becomes 1 - 0 = 1, and -5 becomes 0 - 1 = -1.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
  }
}

// The size counts the terminator, so a buffer of 4 keeps three characters.
TEST(CopyText, TruncatesAndTerminates) {
  char buffer[4];
  CopyText(buffer, sizeof(buffer), "abcdef");
  EXPECT_STREQ(buffer, "abc");
  // A null source writes an empty string, replacing the abc left by the first call.
  CopyText(buffer, sizeof(buffer), nullptr);
  EXPECT_STREQ(buffer, "");
}

}  // namespace
