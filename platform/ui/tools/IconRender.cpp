// IconRender <size> <out.png> <drawing.svg>...: renders the drawings of one picture (as a resource
// table holds them) at size x size pixels into a PNG file. The install step makes the desktop's
// icon-theme pictures with it.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/ui/SvgPicture.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: IconRender <size> <out.png> <drawing.svg>...\n");
    return 2;
  }
  const int size = std::atoi(argv[1]);
  std::string drawings;
  for (int i = 3; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "IconRender: cannot read %s\n", argv[i]);
      return 1;
    }
    if (i > 3) drawings.push_back('\0');
    drawings.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  auto picture = skarn::SvgPicture::render(reinterpret_cast<const unsigned char*>(drawings.data()),
                                           drawings.size(), size, size);
  if (!picture || !skarn::SvgPicture::writePng(*picture, argv[2])) {
    std::fprintf(stderr, "IconRender: cannot render %s at %d\n", argv[3], size);
    return 1;
  }
  return 0;
}
