/*
 * Draws one frame of Dear ImGui output with three programs that share a vertex shader and one
 * vertex array. While the UI is being built, picture() turns textures into ids and marks them
 * used; render() then uploads every draw list into one vertex and one index buffer and picks the
 * program for each command from its texture id. Picture entries live in a list that render()
 * prunes at its end, so a picture must be asked for again before each render to stay uploaded.
 */
#include "engine/ui/ui_gl.hpp"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstddef>

#include "engine/texture.hpp"

namespace engine {

UiGl::UiGl(const gl::ShaderFolder& shaders) {
  const gl::ShaderSource vertex = shaders.read("ui.vert");
  shapes_ = shaders.link(vertex, shaders.read("ui_shapes.frag"));
  text_ = shaders.link(vertex, shaders.read("ui_text.frag"));
  images_ = shaders.link(vertex, shaders.read("ui_image.frag"));
  shapesProjection_ = shapes_.uniform("uProjection");
  textProjection_ = text_.uniform("uProjection");
  imagesProjection_ = images_.uniform("uProjection");
  // glUniform1i writes to the program in use, so each one is bound before its sampler is set. Both
  // read texture unit 0, the unit render() activates.
  glUseProgram(text_.id());
  glUniform1i(text_.uniform("uFont"), 0);
  glUseProgram(images_.id());
  glUniform1i(images_.uniform("uImage"), 0);
  glUseProgram(0);

  buffers_ = gl::makeVertexBuffers(true);
  glBindVertexArray(buffers_.vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffers_.vbo);
  // The vertex array records the index buffer binding, so render() gets it back by binding the
  // vertex array alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_.ebo);
  constexpr size_t stride = sizeof(ImDrawVert);
  gl::vertexAttribute(0, 2, gl::AttributeType::Float, false, stride, offsetof(ImDrawVert, pos));
  gl::vertexAttribute(1, 2, gl::AttributeType::Float, false, stride, offsetof(ImDrawVert, uv));
  // ImGui packs a colour into four bytes; normalised, 255 reaches the shader as 1.0.
  gl::vertexAttribute(2, 4, gl::AttributeType::UnsignedByte, true, stride,
                      offsetof(ImDrawVert, col));
  glBindVertexArray(0);
  glGenTextures(1, &font_);
}

UiGl::~UiGl() {
  // Picture holds a bare GL name and does not delete it, so whatever drops an entry must delete
  // the name as well.
  for (const Picture& p : pictures_) glDeleteTextures(1, &p.name);
  glDeleteTextures(1, &font_);
  gl::release(buffers_);
}

void UiGl::setFont(const unsigned char* alpha, int width, int height) {
  glBindTexture(GL_TEXTURE_2D, font_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Rows of one-byte texels are tightly packed. With the default alignment of 4, a 5-texel row
  // would be read as 8 bytes and the glyphs would skew.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, alpha);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void* UiGl::picture(const std::shared_ptr<const Texture>& texture) {
  auto it = std::find_if(pictures_.begin(), pictures_.end(),
                         [&](const Picture& p) { return p.texture == texture; });
  if (it == pictures_.end()) {
    // Inserting may reallocate the vector, so the iterator is taken from insert().
    it = pictures_.insert(pictures_.end(), Picture{texture});
    glGenTextures(1, &it->name);
  }
  it->used = true;
  // The id is the texture's address. The entry's shared_ptr keeps the texture alive, so no other
  // texture can take that address while the entry exists.
  if (it->version == texture->version()) return const_cast<Texture*>(texture.get());
  const Bitmap& image = texture->image();
  glBindTexture(GL_TEXTURE_2D, it->name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.rgba.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // The minifying filter reads mipmaps, so they are rebuilt after each upload; otherwise a
  // shrunken picture would show missing or old levels.
  glGenerateMipmap(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
  it->version = texture->version();
  return const_cast<Texture*>(texture.get());
}

const UiGl::Picture* UiGl::findPicture(const void* id) const {
  for (const Picture& p : pictures_) {
    if (p.texture.get() == id) return &p;
  }
  return nullptr;
}

// An entry survives if picture() was called for it since the last render, whether or not a command
// drew it. Clearing the flags afterwards starts the count for the next frame.
void UiGl::releaseUnusedPictures() {
  std::erase_if(pictures_, [](const Picture& p) {
    if (!p.used) glDeleteTextures(1, &p.name);
    return !p.used;
  });
  for (Picture& p : pictures_) p.used = false;
}

void UiGl::render(const ImDrawData& data, int width, int height) {
  if (data.CmdListsCount == 0 || data.TotalIdxCount == 0) {
    // Pictures are pruned even when nothing is drawn, or their marks would carry over into the
    // next frame.
    releaseUnusedPictures();
    return;
  }
  glViewport(0, 0, width, height);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.75, where the
  // colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);

  glBindVertexArray(buffers_.vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffers_.vbo);
  // Grown when a frame needs more, never shrunk: a steady HUD uploads without reallocating.
  if (data.TotalVtxCount > vertexCapacity_) {
    // At least doubles: with room for 1000, a need of 1200 allocates 2000 and a need of 5000
    // allocates 5000.
    vertexCapacity_ = std::max<long>(data.TotalVtxCount, vertexCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCapacity_ * sizeof(ImDrawVert)), nullptr,
                 GL_STREAM_DRAW);
  }
  if (data.TotalIdxCount > indexCapacity_) {
    indexCapacity_ = std::max<long>(data.TotalIdxCount, indexCapacity_ * 2);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexCapacity_ * sizeof(ImDrawIdx)), nullptr,
                 GL_STREAM_DRAW);
  }
  long vertexAt = 0, indexAt = 0;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(vertexAt * sizeof(ImDrawVert)),
                    GLsizeiptr(list.VtxBuffer.Size * sizeof(ImDrawVert)), list.VtxBuffer.Data);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(indexAt * sizeof(ImDrawIdx)),
                    GLsizeiptr(list.IdxBuffer.Size * sizeof(ImDrawIdx)), list.IdxBuffer.Data);
    vertexAt += list.VtxBuffer.Size;
    indexAt += list.IdxBuffer.Size;
  }

  const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
  const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
  // Column-major, with y flipped because ImGui counts downward. For an 800 by 600 display at the
  // origin, x 0..800 maps to -1..1 and y 0..600 to 1..-1.
  const float projection[16] = {
      2.0f / (r - l), 0.0f, 0.0f, 0.0f,  0.0f, 2.0f / (t - b),    0.0f,
      0.0f,           0.0f, 0.0f, -1.0f, 0.0f, (r + l) / (l - r), (t + b) / (b - t),
      0.0f,           1.0f};
  glUseProgram(text_.id());
  glUniformMatrix4fv(textProjection_, 1, GL_FALSE, projection);
  glUseProgram(images_.id());
  glUniformMatrix4fv(imagesProjection_, 1, GL_FALSE, projection);
  glUseProgram(shapes_.id());
  glUniformMatrix4fv(shapesProjection_, 1, GL_FALSE, projection);
  // These two mirror the GL state so that the loop switches only on a change; they must start as
  // what is bound here.
  uint32_t current = shapes_.id();
  uint32_t bound = font_;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, font_);

  vertexAt = indexAt = 0;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback || cmd.ElemCount == 0) continue;
      const float x0 = std::max(cmd.ClipRect.x - l, 0.0f), y0 = std::max(cmd.ClipRect.y - t, 0.0f);
      const float x1 = std::min(cmd.ClipRect.z - l, float(width));
      const float y1 = std::min(cmd.ClipRect.w - t, float(height));
      if (x1 <= x0 || y1 <= y0) continue;
      // Scissor rectangles count from the bottom: in a 600-high window, a clip from y 100 to 250
      // starts at 350 and is 150 high.
      glScissor(GLint(x0), GLint(float(height) - y1), GLsizei(x1 - x0), GLsizei(y1 - y0));
      const Picture* picture = findPicture(cmd.TextureId);
      const uint32_t program = picture                  ? images_.id()
                               : cmd.TextureId == kFont ? text_.id()
                                                        : shapes_.id();
      if (program != current) {
        glUseProgram(program);
        current = program;
      }
      // Shapes keep the font bound, so alternating shapes and text changes only the program.
      if (const uint32_t texture = picture ? picture->name : font_; texture != bound) {
        glBindTexture(GL_TEXTURE_2D, texture);
        bound = texture;
      }
      // Indices are relative to their own list, so the base vertex moves them to where that list
      // was uploaded. The index offset is in bytes: a list at 300 with IdxOffset 60 and 2-byte
      // indices starts at byte 720.
      glDrawElementsBaseVertex(
          GL_TRIANGLES, GLsizei(cmd.ElemCount),
          sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
          reinterpret_cast<void*>((indexAt + long(cmd.IdxOffset)) * long(sizeof(ImDrawIdx))),
          GLint(vertexAt + long(cmd.VtxOffset)));
    }
    vertexAt += list.VtxBuffer.Size;
    indexAt += list.IdxBuffer.Size;
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
  glUseProgram(0);
  // A scissor left on would also clip later clears and draws.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  releaseUnusedPictures();
}

}  // namespace engine
