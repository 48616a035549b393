// The plug-in's numbers under a locale whose decimal point is a comma, set for the whole process
// as any other user of the C runtime may: the value texts, the console listing and the saved
// module file still write a dot.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../../_INCLUDE/zorModule.h"
#include "../common/host_fixture.h"
#include "tracked_object.h"

namespace wpl::testing {
namespace {

#if defined(_WIN32)
constexpr const char* kCommaLocale = "German";  // the C runtime's name for it
#else
constexpr const char* kCommaLocale = "de_DE.UTF-8";  // scripts/deps.sh generates it
#endif

class CommaLocale : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    if (std::setlocale(LC_NUMERIC, kCommaLocale) == nullptr) {
      const char* ci = std::getenv("CI");
      if (ci != nullptr && std::strcmp(ci, "true") == 0) {
        FAIL() << "no locale " << kCommaLocale << " on this machine: scripts/deps.sh test makes it";
      }
      GTEST_SKIP() << "no locale " << kCommaLocale << " on this machine: scripts/deps.sh test makes it";
    }
    // The locale does reach the C library's own formatting.
    char probe[16];
    std::snprintf(probe, sizeof(probe), "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5");
    module_ = MakeTracked<vexModuleClass>();
    module_->Setup("laser", dir_.File("laser.txt").c_str(), "wpLaser", nullptr);
    module_->AddParam(new vexParam("impulse", &impulse_, -1));
    module_->AddParam(new vexParam("offset", PARAM_FLOAT3, offset_, -1));
    module_->AddParam(new vexParam("spread", PARAM_INT2, spread_, -1));
    module_->AddParam(new vexParam("color", &color_, -1));
  }
  void TearDown() override {
    std::setlocale(LC_NUMERIC, "C");
    module_.reset();
    HostTest::TearDown();
  }

  TempDir dir_;
  ObjectPtr<vexModuleClass> module_;
  float impulse_ = 100.0f;
  float offset_[3] = {1.0f, -0.5f, 1234.5678f};
  std::int32_t spread_[2] = {-1000000, 25};
  std::uint32_t color_ = 0xFF804020u;
};

TEST_F(CommaLocale, ValueTextsWriteADot) {
  const char* const expected[] = {"100.00000", "1.00 -0.50 1234.57", "-1000000 25", "255 128 64 32"};
  for (int i = 0; i < module_->num_params; ++i) {
    char text[PARAM_TEXT_SIZE];
    module_->params[i]->GetValueText(text);
    EXPECT_STREQ(text, expected[i]) << module_->params[i]->name;
  }
}

TEST_F(CommaLocale, PrintParamsWritesADot) {
  module_->PrintParams();
  EXPECT_EQ(Console(),
            "\n 1: impulse = 100.00000\n 2: offset = 1.00 -0.50 1234.57\n 3: spread = -1000000 25"
            "\n 4: color = 255 128 64 32");
}

TEST_F(CommaLocale, SaveWritesADot) {
  ASSERT_EQ(module_->Save(nullptr), 1);
  EXPECT_EQ(ReadFileBytes(dir_.File("laser.txt")),
            TextModeBytes("// *** Module autosave ***\nmodule = wpLaser\nimpulse = 100.00000"
                          "\noffset = 1.00 -0.50 1234.57\nspread = -1000000 25\ncolor = 255 128 64 32"));
}

}  // namespace
}  // namespace wpl::testing
