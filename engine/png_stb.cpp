// PNG files through stb_image_write, which needs nothing but the C library.
#include "engine/image_backend.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO // we write the file ourselves, to see every failure
// The library's own code: only part of it is used, and it is not written to our warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

struct Sink {
  FILE* file;
  bool failed = false;
};

void WriteChunk(void* context, void* data, int size) {
  auto* sink = static_cast<Sink*>(context);
  if (!sink->failed && std::fwrite(data, 1, size_t(size), sink->file) != size_t(size))
    sink->failed = true;
}

} // namespace

bool SavePngStb(const Image& image, const std::string& path, std::string& error) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  Sink sink{file};
  const bool encoded = stbi_write_png_to_func(WriteChunk, &sink, image.width, image.height, 4,
                                              image.rgba.data(), image.width * 4) != 0;
  // A full disk often shows only when the last bytes are flushed.
  const bool closed = std::fclose(file) == 0;
  if (!encoded)
    error = "cannot encode the picture";
  else if (sink.failed || !closed)
    error = std::strerror(errno);
  return encoded && !sink.failed && closed;
}

} // namespace engine
