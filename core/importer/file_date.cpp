#include <sys/stat.h>

#include <clocale>
#include <ctime>
#include <string>

#include "core/importer/create_database.h"

namespace tovalin {

std::string GetFileDateText(const std::filesystem::path& path) {
  // The user's short date is the locale's date format (%x). The environment's
  // LC_TIME is taken up once; an unusable setting leaves the C locale's
  // MM/DD/YY.
  static const bool locale_ready = [] {
    std::setlocale(LC_TIME, "");
    return true;
  }();
  (void)locale_ready;

  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  std::time_t when = st.st_mtime;
  std::tm local{};
  if (::localtime_r(&when, &local) == nullptr) return {};
  char text[64];
  size_t n = std::strftime(text, sizeof text, "%x", &local);
  return std::string(text, n);
}

std::string BuildConfirmationText(std::string_view date_text) {
  std::string text = "Create new FCC database using FCC file dated ";
  text.append(date_text);
  text.append(" (+/- 3 minutes)?");
  return text;
}

}  // namespace tovalin
