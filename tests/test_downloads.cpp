#include <glib.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/rules/downloads.h"

namespace {

struct Case {
  const char* suggested;
  std::set<std::string> taken;
  const char* path;
};

// clang-format off
const Case kCases[] = {
    {"secreto.txt", {}, "/d/secreto.txt"},
    {"ñandú del sur.pdf", {}, "/d/ñandú del sur.pdf"},
    // The page cannot choose another folder.
    {"../../secreto.txt", {}, "/d/secreto.txt"},
    {"..\\..\\secreto.txt", {}, "/d/secreto.txt"},
    {"/etc/passwd", {}, "/d/passwd"},
    {"C:\\Windows\\evil.exe", {}, "/d/evil.exe"},
    {"carpeta/..", {}, "/d/descarga"},
    {"..", {}, "/d/descarga"},
    {"carpeta/", {}, "/d/descarga"},
    // Nor a hidden file, nor control characters, nor an empty name.
    {".bashrc", {}, "/d/bashrc"},
    {" . nota.txt. ", {}, "/d/nota.txt"},
    {"a\nb\x01\x7f.txt", {}, "/d/ab.txt"},
    {"", {}, "/d/descarga"},
    // A taken name is numbered before the extension, never overwritten.
    {"secreto.txt", {"/d/secreto.txt"}, "/d/secreto (1).txt"},
    {"../secreto.txt", {"/d/secreto.txt", "/d/secreto (1).txt"}, "/d/secreto (2).txt"},
    {"LEEME", {"/d/LEEME"}, "/d/LEEME (1)"},
    {".perfil", {"/d/perfil"}, "/d/perfil (1)"},
    {"", {"/d/descarga"}, "/d/descarga (1)"},
};
// clang-format on

class DownloadPath : public testing::TestWithParam<Case> {};

TEST_P(DownloadPath, IsAPlainFreeNameInTheFolder) {
  const auto& c = GetParam();
  auto exists = [&](const std::string& p) { return c.taken.count(p) > 0; };
  EXPECT_EQ(engine::download_path("/d", c.suggested, exists), c.path);
}

INSTANTIATE_TEST_SUITE_P(Suggested, DownloadPath, testing::ValuesIn(kCases));

// A file system takes names of at most 255 bytes, and the engine's temporary
// name is 11 bytes longer: a longer one would make the download fail. The cut
// keeps whole characters and the extension.
TEST(DownloadPathLength, ALongNameIsCutToFitWithItsNumber) {
  std::string ascii(300, 'a');
  std::string wide;
  for (int i = 0; i < 200; ++i) wide += "ñ";
  for (const auto& stem : {ascii, wide}) {
    std::set<std::string> taken;
    for (int n = 0; n < 3; ++n) {
      auto path = engine::download_path("/d", stem + ".txt", [&](const std::string& p) { return taken.count(p) > 0; });
      ASSERT_TRUE(path.starts_with("/d/"));
      auto name = path.substr(3);
      EXPECT_LE(name.size() + std::string(".wkdownload").size(), 255u) << name;
      EXPECT_TRUE(g_utf8_validate(name.data(), name.size(), nullptr)) << name;
      EXPECT_TRUE(name.ends_with(n == 0 ? ".txt" : " (" + std::to_string(n) + ").txt")) << name;
      EXPECT_EQ(taken.count(path), 0u) << "overwrites " << path;
      taken.insert(path);
    }
  }
}

}  // namespace
