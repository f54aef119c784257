// Writes the on-screen display's two pictures into the folder named on the command
// line, or with --icon the program's icon into the file named. Run by the build; the
// pictures are made, not stored, so that they always come out of our own PNG library.
#include "pngio/generator/AppIcon.h"
#include "pngio/generator/IconFile.h"
#include "pngio/generator/PictureCanvas.h"
#include "pngio/generator/PngFile.h"
#include "pngio/generator/SmokeBackground.h"
#include "pngio/generator/TurboBadge.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

int WritePictures(std::wstring folder) {
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  pictures::PictureCanvas smoke(pictures::kSmokeWidth, pictures::kSmokeHeight);
  pictures::PaintSmoke(smoke);
  pictures::PictureCanvas badge(pictures::kBadgeSize, pictures::kBadgeSize);
  pictures::PaintTurboBadge(badge);

  const struct {
    const wchar_t* name;
    const pictures::PictureCanvas& canvas;
  } outputs[] = {{L"bg_smoke01.png", smoke}, {L"turbo_mode.png", badge}};
  for (const auto& output : outputs) {
    const std::wstring path = folder + output.name;
    if (!pictures::SavePng(path.c_str(), output.canvas)) {
      std::fprintf(stderr, "picture_generator: cannot write %ls\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

int WriteIcon(const wchar_t* path) {
  std::vector<std::unique_ptr<pictures::PictureCanvas>> sizes;
  std::vector<const pictures::PictureCanvas*> entries;
  for (uint32_t size : pictures::kIconSizes) {
    sizes.push_back(std::make_unique<pictures::PictureCanvas>(size, size));
    pictures::PaintAppIcon(*sizes.back());
    entries.push_back(sizes.back().get());
  }
  if (!pictures::SaveIcon(path, entries)) {
    std::fprintf(stderr, "picture_generator: cannot write %ls\n", path);
    return 1;
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 2) return WritePictures(argv[1]);
  if (argc == 3 && std::wstring(argv[1]) == L"--icon") return WriteIcon(argv[2]);
  std::fputs("usage: picture_generator <output folder>\n"
             "       picture_generator --icon <icon file>\n", stderr);
  return 2;
}
