// The browser's render device: WebGL on the page's canvas. One shader draws every batch as
// textured, coloured triangles; it blends straight alpha the way SDL's renderer does on the
// desktop, so the two show the same picture.
#include "engine/log.h"
#include "engine/render_device.h"
#include "engine/screen_fit.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <emscripten/html5.h>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

constexpr Color32 BarColor{10, 10, 22, 255}; // the desktop window's bars

// Positions arrive in logical pixels, origin top-left; uScale maps them to clip space.
constexpr const char* VertexShader = R"(
attribute vec2 aPos;
attribute vec4 aColor;
attribute vec2 aUv;
uniform vec2 uScale;
varying vec4 vColor;
varying vec2 vUv;
void main() {
  gl_Position = vec4(aPos.x * uScale.x - 1.0, 1.0 - aPos.y * uScale.y, 0.0, 1.0);
  vColor = aColor;
  vUv = aUv;
})";

// Texture coordinates of a full-screen picture need more than mediump's 10 bits.
constexpr const char* FragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D uTex;
varying vec4 vColor;
varying vec2 vUv;
void main() {
  gl_FragColor = texture2D(uTex, vUv) * vColor;
})";

GLuint Compile(GLenum kind, const char* source) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Debug::LogError(std::string("WebGL: a shader does not compile: ") + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

bool AllFinite(const Vertex* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y)) return false;
  return true;
}

// WebGL refuses a whole draw that names a vertex it was not given, and batches share draws; a
// bad shape is left out on its own, as SDL's renderer refuses it on the desktop.
bool IndicesInRange(const int* idx, int ni, int nv) {
  for (int i = 0; i < ni; ++i)
    if (idx[i] < 0 || idx[i] >= nv) return false;
  return true;
}

class WebGLRenderDevice : public RenderDevice {
public:
  WebGLRenderDevice(int w, int h) : w_(w), h_(h) {}
  ~WebGLRenderDevice() override {
    for (auto& [id, t] : cache_)
      glDeleteTextures(1, &t.handle);
    if (white_) glDeleteTextures(1, &white_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (program_) glDeleteProgram(program_);
  }

  bool Init() {
    const GLuint vs = Compile(GL_VERTEX_SHADER, VertexShader);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, FragmentShader);
    if (!vs || !fs) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glBindAttribLocation(program_, 0, "aPos");
    glBindAttribLocation(program_, 1, "aColor");
    glBindAttribLocation(program_, 2, "aUv");
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
      Debug::LogError("WebGL: the shader program does not link");
      return false;
    }
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "uTex"), 0);
    glUniform2f(glGetUniformLocation(program_, "uScale"), 2.0f / float(w_), 2.0f / float(h_));
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto* base = static_cast<const char*>(nullptr);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, x));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          base + offsetof(Vertex, color));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, u));
    // SDL's blending of straight-alpha pictures: colour by the source's alpha, alpha over.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture_);
    // Solid shapes sample one white pixel, so one shader serves both.
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = MakeTexture(1, 1, white);
    return white_ != 0;
  }

  int Width() const override { return w_; }
  int Height() const override { return h_; }

  void Begin(Color32 c) override {
    firstOfScene_ = sceneStart_.Begin();
    drawCalls_ = 0;
    ++frame_;
    int ow = w_, oh = h_;
    emscripten_webgl_get_drawing_buffer_size(emscripten_webgl_get_current_context(), &ow, &oh);
    outW_ = ow, outH_ = oh;
    const ScreenFit fit = FitLogicalScreen(ow, oh, w_, h_);
    // The bars, then the drawing's own area, which clips everything drawn after. GL counts
    // rows from the bottom.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, ow, oh);
    glClearColor(BarColor.r / 255.0f, BarColor.g / 255.0f, BarColor.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const int bottom = oh - fit.y - fit.h;
    glViewport(fit.x, bottom, fit.w, fit.h);
    glScissor(fit.x, bottom, fit.w, fit.h);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  // Batches are gathered over the frame and drawn at its end from one upload of all their
  // vertices and indices: each call into WebGL crosses into JavaScript and is checked there.
  void Draw(const Texture* texture, const Vertex* v, int nv, const int* idx, int ni) override {
    if (nv <= 0 || ni <= 0 || !AllFinite(v, nv) || !IndicesInRange(idx, ni, nv)) return;
    GLuint t = white_;
    if (texture) {
      const Cached* c = Upload(*texture);
      if (!c) return; // a picture without pixels draws nothing, as on the desktop
      t = c->handle;
    }
    const auto base = uint32_t(vertices_.size());
    vertices_.insert(vertices_.end(), v, v + nv);
    if (batches_.empty() || batches_.back().texture != t)
      batches_.push_back({t, uint32_t(indices_.size()), 0});
    for (int i = 0; i < ni; ++i)
      indices_.push_back(base + uint32_t(idx[i]));
    batches_.back().count += uint32_t(ni);
    ++drawCalls_;
  }

  // The browser shows the canvas once the frame's code returns; nothing to present here.
  void End() override {
    Flush();
    if (frame_ % SweepEveryFrames == 0)
      SweepTextures(cache_, frame_, [](Cached& c) { glDeleteTextures(1, &c.handle); });
  }

  bool ReadPixels(Image& out) override {
    if (outW_ <= 0 || outH_ <= 0) return false;
    out = Image(outW_, outH_);
    glDisable(GL_SCISSOR_TEST);
    glReadPixels(0, 0, outW_, outH_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glEnable(GL_SCISSOR_TEST);
    if (glGetError() != GL_NO_ERROR) return false;
    // GL's rows run bottom to top, a picture's top to bottom.
    const size_t row = size_t(outW_) * 4;
    std::vector<uint8_t> swap(row);
    for (int y = 0; y < outH_ / 2; ++y) {
      uint8_t* a = &out.rgba[size_t(y) * row];
      uint8_t* b = &out.rgba[size_t(outH_ - 1 - y) * row];
      std::copy(a, a + row, swap.data());
      std::copy(b, b + row, a);
      std::copy(swap.begin(), swap.end(), b);
    }
    return true;
  }

  int DrawCalls() const override { return drawCalls_; }
  void SetReleasePixels(bool release) override { releasePixels_ = release; }
  bool WaitsForPictures() const override { return false; }

private:
  struct Batch {
    GLuint texture;
    uint32_t first, count; // indices
  };

  void Flush() {
    if (!batches_.empty()) {
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                   GL_STREAM_DRAW);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * sizeof(uint32_t)),
                   indices_.data(), GL_STREAM_DRAW);
      GLuint bound = 0;
      for (const Batch& b : batches_) {
        if (b.texture != bound) glBindTexture(GL_TEXTURE_2D, bound = b.texture);
        glDrawElements(GL_TRIANGLES, GLsizei(b.count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(uintptr_t(b.first) * sizeof(uint32_t)));
      }
    }
    vertices_.clear();
    indices_.clear();
    batches_.clear();
  }

  struct Cached : TextureUse {
    GLuint handle = 0;
  };

  GLuint MakeTexture(int w, int h, const uint8_t* rgba) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Linear filtering and clamped edges, as SDL's renderer sets them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return t;
  }

  const Cached* Upload(const Texture& tex) {
    return FindOrUpload(
        cache_, tex, frame_, releasePixels_, false,
        [&](const Image& img, Cached& c) {
          if (img.width > maxTexture_ || img.height > maxTexture_) {
            Debug::LogError("WebGL: a picture of " + std::to_string(img.width) + "x" +
                            std::to_string(img.height) + " is larger than the largest texture (" +
                            std::to_string(maxTexture_) + ")");
            return false;
          }
          c.handle = MakeTexture(img.width, img.height, img.rgba.data());
          return true;
        },
        nullptr, firstOfScene_);
  }

  int w_, h_;
  SceneStart sceneStart_;
  bool firstOfScene_ = true;
  int outW_ = 0, outH_ = 0; // the canvas's drawing buffer this frame
  GLuint program_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
  std::vector<Vertex> vertices_; // this frame's batches, drawn at its end
  std::vector<uint32_t> indices_;
  std::vector<Batch> batches_;
  GLint maxTexture_ = 2048;
  int drawCalls_ = 0;
  bool releasePixels_ = false;
  long long frame_ = 0;
  std::unordered_map<uint64_t, Cached> cache_;
};

} // namespace

std::unique_ptr<RenderDevice> CreateWebGLRenderDevice(int w, int h) {
  if (!emscripten_webgl_get_current_context()) {
    Debug::LogError("WebGL: no context is current");
    return nullptr;
  }
  auto device = std::make_unique<WebGLRenderDevice>(w, h);
  if (!device->Init()) return nullptr;
  return device;
}

} // namespace engine
