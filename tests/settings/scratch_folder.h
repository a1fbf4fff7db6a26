/*
 * Gives each test its own folder, named after the suite, the test and a random number, between
 * SetUp and TearDown, with helpers that read and write whole files in it byte for byte.
 */
#pragma once
// A fresh settings folder per test, removed afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace tsumugi {

class ScratchFolder : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // Unique as well, so that two test runs on one machine keep apart.
    std::random_device seed;
    dir_ =
        std::filesystem::path(testing::TempDir()) / "tsumugi_settings" /
        (std::string(info->test_suite_name()) + "." + info->name() + "-" + std::to_string(seed()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  const std::filesystem::path& dir() const { return dir_; }

  static std::string ReadText(const std::filesystem::path& path) {
    // Binary mode keeps CR LF visible to the tests. A missing file reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the test goes on.
    std::ofstream(path, std::ios::binary) << text;
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace tsumugi
