// The program runs in its user's locale (Qt takes it from the environment), where a German or
// Norwegian bridge PC writes decimal commas. A test that holds a message to its points runs
// its code in such a locale: made here with localedef, removed afterwards.
#pragma once

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace uhm::test {

class DecimalCommaLocale {
 public:
  DecimalCommaLocale()
      : folder_(std::filesystem::temp_directory_path() /
                ("uhm-locale-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
    const std::string make =
        "localedef -i de_DE -f UTF-8 '" + (folder_ / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    made_ = std::system(make.c_str()) == 0;
    ::setenv("LOCPATH", folder_.c_str(), 1);
    took_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    took_ = took_ && std::string(probe) == "1,5";
  }
  ~DecimalCommaLocale() {
    std::setlocale(LC_NUMERIC, "C");
    ::unsetenv("LOCPATH");
    std::filesystem::remove_all(folder_);
  }
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  // localedef (Debian's locales package) made the locale, and printf now writes "1,5".
  bool made() const { return made_; }
  bool took() const { return took_; }

 private:
  std::filesystem::path folder_;
  bool made_ = false;
  bool took_ = false;
};

}  // namespace uhm::test
