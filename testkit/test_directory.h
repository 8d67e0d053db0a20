// For tests on the real disk (io's files and signals, the PNG writers): a fresh
// directory per test under the system's temporary directory, removed afterwards, and the
// real file system to work in it with; and the real file system with named temporaries
// only. Header-only, for test programs that link GoogleTest.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "io/files.h"

namespace testkit {

class TestDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("fontblock-files-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const char* name) { return (dir_ / name).string(); }
  // The names in the directory, sorted.
  std::vector<std::string> listDir() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::filesystem::path dir_;
  io::PosixFileSystem fs_;
};

// The disk with named temporaries only, as where the file system has no unnamed files.
class NamedTemporaryFileSystem : public io::PosixFileSystem {
 public:
  io::Result<Temporary> createTemporary(const std::string& finalName) override {
    return createNamedTemporary(finalName);
  }
};

}  // namespace testkit
