#include "engine/ui/ui_gl.hpp"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstddef>

namespace engine {

UiGl::UiGl(const gl::ShaderFolder& shaders) {
  const gl::ShaderSource vertex = shaders.read("ui.vert");
  shapes_ = shaders.link(vertex, shaders.read("ui_shapes.frag"));
  text_ = shaders.link(vertex, shaders.read("ui_text.frag"));
  shapesProjection_ = shapes_.uniform("uProjection");
  textProjection_ = text_.uniform("uProjection");
  glUseProgram(text_.id());
  glUniform1i(text_.uniform("uFont"), 0);
  glUseProgram(0);

  buffers_ = gl::makeVertexBuffers(true);
  glBindVertexArray(buffers_.vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffers_.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_.ebo);
  constexpr size_t stride = sizeof(ImDrawVert);
  gl::vertexAttribute(0, 2, gl::AttributeType::Float, false, stride, offsetof(ImDrawVert, pos));
  gl::vertexAttribute(1, 2, gl::AttributeType::Float, false, stride, offsetof(ImDrawVert, uv));
  gl::vertexAttribute(2, 4, gl::AttributeType::UnsignedByte, true, stride,
                      offsetof(ImDrawVert, col));
  glBindVertexArray(0);
  glGenTextures(1, &font_);
}

UiGl::~UiGl() {
  glDeleteTextures(1, &font_);
  gl::release(buffers_);
}

void UiGl::setFont(const unsigned char* alpha, int width, int height) {
  glBindTexture(GL_TEXTURE_2D, font_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, alpha);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void UiGl::render(const ImDrawData& data, int width, int height) {
  if (data.CmdListsCount == 0 || data.TotalIdxCount == 0) return;
  glViewport(0, 0, width, height);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);

  glBindVertexArray(buffers_.vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffers_.vbo);
  // Grown when a frame needs more, never shrunk: a steady HUD uploads without reallocating.
  if (data.TotalVtxCount > vertexCapacity_) {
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
  const float projection[16] = {
      2.0f / (r - l), 0.0f, 0.0f, 0.0f,  0.0f, 2.0f / (t - b),    0.0f,
      0.0f,           0.0f, 0.0f, -1.0f, 0.0f, (r + l) / (l - r), (t + b) / (b - t),
      0.0f,           1.0f};
  glUseProgram(text_.id());
  glUniformMatrix4fv(textProjection_, 1, GL_FALSE, projection);
  glUseProgram(shapes_.id());
  glUniformMatrix4fv(shapesProjection_, 1, GL_FALSE, projection);
  uint32_t current = shapes_.id();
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
      glScissor(GLint(x0), GLint(float(height) - y1), GLsizei(x1 - x0), GLsizei(y1 - y0));
      const uint32_t program = cmd.TextureId == kFont ? text_.id() : shapes_.id();
      if (program != current) {
        glUseProgram(program);
        current = program;
      }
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
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

}  // namespace engine
