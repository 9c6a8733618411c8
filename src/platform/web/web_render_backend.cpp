/*
 * Sets up one WebGL 2 program that draws all triangles, whether plain, textured or text, and keeps
 * the textures behind numeric ids. A frame runs from BeginFrame, which measures the canvas and
 * sets the viewport and the screen uniform, through any number of draws and clips to EndFrame.
 * DrawTriangles looks up the id and passes on to Draw, which uploads the geometry and issues the
 * call; DrawText goes to the text renderer, which comes back through DrawTriangles with its own
 * one-channel textures. SetClip depends on the frame size that BeginFrame stored.
 */
#include "platform/web/web_render_backend.h"

#include <emscripten/html5.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/engine/objects/log.h"

namespace engine {
namespace {

// Positions are pixels from the top left with y downwards, while clip space runs from -1 to 1 with
// y upwards. On a screen of 800 x 600, the point (200, 150) becomes (-0.5, 0.5). The text starts
// right after the opening parenthesis because GLSL wants #version on the very first line.
const char* VERTEX_SHADER = R"(#version 300 es
uniform vec2 screen;
layout(location = 0) in vec2 position;
layout(location = 1) in vec4 color;
layout(location = 2) in vec2 uv;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = color;
    vUv = uv;
    gl_Position = vec4(position.x / screen.x * 2.0 - 1.0, 1.0 - position.y / screen.y * 2.0, 0.0, 1.0);
})";

// A glyph atlas holds coverage in its one channel; every other texture is straight-alpha colour.
const char* FRAGMENT_SHADER = R"(#version 300 es
precision mediump float;
uniform sampler2D image;
uniform bool alphaOnly;
in vec4 vColor;
in vec2 vUv;
out vec4 outColor;
void main() {
    vec4 t = texture(image, vUv);
    outColor = alphaOnly ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
})";

// Returns 0 after logging the compiler's message, so the caller can test the name alone; a failed
// shader object is deleted here.
GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error(std::string("A WebGL shader did not compile: ") + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Leaves the new texture bound. A null pixels pointer reserves the storage without uploading
// anything.
GLuint MakeTexture(Vec2i size, GLenum format, const void* pixels) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // No mipmaps are made, and GL's default minifying filter expects them; without this setting
    // the texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows are tightly packed. At the default alignment of 4, GL would step 8 bytes for each row
    // of a one-channel picture 5 pixels wide and shear it.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLint internal = format == GL_RED ? GL_R8 : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, internal, size.x, size.y, 0, format, GL_UNSIGNED_BYTE, pixels);
    return name;
}

}  // namespace

// Each early return leaves program_ at 0 or context_ not above 0, so ok() is false and Draw does
// nothing.
WebRenderBackend::WebRenderBackend() : text_("/fonts") {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.antialias = EM_TRUE;
    attributes.premultipliedAlpha = EM_FALSE;
    // Frames that do not clear build on the last one.
    attributes.preserveDrawingBuffer = EM_TRUE;
    context_ = emscripten_webgl_create_context("#canvas", &attributes);
    if (context_ <= 0) {
        Log::Error("This browser offers no WebGL 2 context");
        return;
    }
    emscripten_webgl_make_context_current(context_);

    const GLuint vertex = Compile(GL_VERTEX_SHADER, VERTEX_SHADER);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, FRAGMENT_SHADER);
    if (!vertex || !fragment) return;
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    // The linked program keeps what it needs: a shader marked for deletion while attached goes
    // away together with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        Log::Error("The WebGL program did not link");
        glDeleteProgram(program_);
        program_ = 0;
        return;
    }
    glUseProgram(program_);
    screenUniform_ = glGetUniformLocation(program_, "screen");
    alphaOnlyUniform_ = glGetUniformLocation(program_, "alphaOnly");
    // The sampler reads texture unit 0, the unit that Draw binds to.
    glUniform1i(glGetUniformLocation(program_, "image"), 0);

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // The vertex array object records this index buffer binding, and the attribute calls below
    // record the vertex buffer bound at that moment, so both must be bound before the pointers are
    // set.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    // The stride is 32 bytes: position at byte 0, colour at 8, uv at 24. A change to Vertex has to
    // be matched in the three attribute pointers and in the shader's locations.
    static_assert(sizeof(Vertex) == sizeof(float) * 8, "a vertex is position, colour and uv as floats");
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(sizeof(float) * 2));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(sizeof(float) * 6));

    const uint8_t white[4] = {255, 255, 255, 255};
    // Stands in when no texture is given: multiplying by white leaves the vertex colour as it is,
    // so the shader needs no separate untextured path.
    white_ = MakeTexture({1, 1}, GL_RGBA, white);
    glEnable(GL_BLEND);
    // Straight alpha onto the canvas; the canvas's own alpha stays opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
}

WebRenderBackend::~WebRenderBackend() {
    if (context_ <= 0) return;
    // The glyph atlases and label textures of text_ are in this map as well, so they go here,
    // while the context still exists; text_ itself is destroyed only after this body.
    for (auto& [id, texture] : textures_) glDeleteTextures(1, &texture.name);
    if (white_) glDeleteTextures(1, &white_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
    emscripten_webgl_destroy_context(context_);
}

Vec2i WebRenderBackend::OutputSize() const {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    return {w, h};
}

// Call this before SetClip in every frame, since the clip's flip uses the frameSize_ stored here.
void WebRenderBackend::BeginFrame(std::optional<Color> clear) {
    frameSize_ = OutputSize();
    glViewport(0, 0, frameSize_.x, frameSize_.y);
    // glClear obeys the scissor, so a clip still switched on would limit the clear to its
    // rectangle.
    glDisable(GL_SCISSOR_TEST);
    if (clear) {
        glClearColor(clear->r, clear->g, clear->b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glUseProgram(program_);
    // A canvas of zero size counts as 1 pixel, because the vertex shader divides by these values.
    glUniform2f(screenUniform_, float(std::max(1, frameSize_.x)), float(std::max(1, frameSize_.y)));
}

// Replaces the contents of both buffers on each call, so nothing has to be kept from one draw to
// the next. Indices count from the start of this call's vertices, three to a triangle.
void WebRenderBackend::Draw(std::span<const Vertex> vertices, std::span<const int> indices,
                            const Texture* texture) {
    if (vertices.empty() || indices.empty() || !ok()) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size_bytes()), vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size_bytes()), indices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture ? texture->name : white_);
    glUniform1i(alphaOnlyUniform_, texture && texture->alphaOnly ? 1 : 0);
    glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
}

void WebRenderBackend::DrawTriangles(std::span<const Vertex> vertices, std::span<const int> indices,
                                     TextureId texture) {
    // Id 0 means untextured and reaches Draw as a null pointer.
    const Texture* t = nullptr;
    if (texture) {
        auto it = textures_.find(texture);
        if (it == textures_.end()) return;  // a freed texture draws nothing
        t = &it->second;
    }
    Draw(vertices, indices, t);
}

void WebRenderBackend::DrawText(const TextDraw& text) {
    text_.Draw(*this, text);
}

void WebRenderBackend::SetClip(std::optional<Rect> clip) {
    if (!clip) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // Negative sizes become 0, since glScissor rejects them; a clip without area then hides
    // everything drawn until the next SetClip.
    const int x = int(std::floor(clip->x)), w = std::max(0, int(std::ceil(clip->width)));
    const int h = std::max(0, int(std::ceil(clip->height)));
    // GL counts rows from the bottom.
    const int y = frameSize_.y - int(std::floor(clip->y)) - h;
    // With a frame 600 high, a clip at y = 100 with height 50 starts at row 600 - 100 - 50 = 450
    // from the bottom.
    glScissor(x, y, w, h);
}

void WebRenderBackend::EndFrame(bool /*present*/) {
    // The browser shows the canvas when the frame's callback returns; nothing to swap.
    glDisable(GL_SCISSOR_TEST);
}

// An unreadable file returns 0 and leaves size untouched, while a file that opens but cannot be
// decoded sets it to zero. The reason for a decoding failure is not passed on.
TextureId WebRenderBackend::LoadTexture(const std::string& path, Vec2i* size) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return 0;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    return CreateTextureFromEncoded(bytes, {8192, 8192}, size, nullptr);
}

TextureId WebRenderBackend::CreateTexture(const RgbaImage& image) {
    // The upload reads width x height x 4 bytes from the vector, so a shorter one is refused
    // instead of being read past its end.
    if (image.width < 1 || image.height < 1 || image.pixels.size() < size_t(image.width) * image.height * 4)
        return 0;
    // Ids only count up and are not handed out again after DestroyTexture, so a stale id finds no
    // entry rather than someone else's texture. 0 stays free to mean none.
    const TextureId id = nextId_++;
    textures_[id] = Texture{MakeTexture({image.width, image.height}, GL_RGBA, image.pixels.data()),
                            {image.width, image.height},
                            false};
    return id;
}

TextureId WebRenderBackend::CreateBlankTexture(Vec2i size) {
    if (size.x < 1 || size.y < 1) return 0;
    const TextureId id = nextId_++;
    textures_[id] = Texture{MakeTexture(size, GL_RGBA, nullptr), size, false};
    return id;
}

// Returns 0 on failure and then explains it in why, which is left alone on success. Both size and
// why may be null; size is cleared first, so after a failure it reads 0 x 0.
TextureId WebRenderBackend::CreateTextureFromEncoded(std::span<const uint8_t> bytes, Vec2i maxSize,
                                                     Vec2i* size, std::string* why) {
    if (size) *size = {};
    auto fail = [why](std::string reason) -> TextureId {
        if (why) *why = std::move(reason);
        return 0;
    };
    if (bytes.empty()) return fail("no bytes");
    int w = 0, h = 0, channels = 0;
    // The header's size is judged before any pixel is decoded.
    if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels))
        return fail(std::string("not a picture stb_image reads (") + stbi_failure_reason() + ")");
    // Each side is held to its own limit: with 8192 x 8192 allowed, a picture of 9000 x 100 is
    // refused although its area is small.
    if (w > maxSize.x || h > maxSize.y)
        return fail("the picture is " + std::to_string(w) + " x " + std::to_string(h) +
                    " pixels, more than " + std::to_string(maxSize.x) + " x " + std::to_string(maxSize.y));
    // The last argument asks for four channels whatever the file holds, which is the layout
    // CreateTexture expects; a picture without alpha comes out opaque.
    uint8_t* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) return fail(std::string("the picture could not be decoded (") + stbi_failure_reason() + ")");
    RgbaImage image{w, h, std::vector<uint8_t>(pixels, pixels + size_t(w) * h * 4)};
    // The pixels were copied into image, so stb's buffer can go before the upload.
    stbi_image_free(pixels);
    const TextureId id = CreateTexture(image);
    if (!id) return fail("no texture could be made for it");
    if (size) *size = {w, h};
    return id;
}

// Replaces a rectangle of a colour texture. A rectangle reaching past an edge is refused whole,
// not cut: in a texture 100 wide, an image 20 wide may start at x = 80 but not at 81.
bool WebRenderBackend::UpdateTexture(TextureId texture, Vec2i at, const RgbaImage& image) {
    auto it = textures_.find(texture);
    if (it == textures_.end() || it->second.alphaOnly) return false;
    const Texture& t = it->second;
    if (at.x < 0 || at.y < 0 || at.x + image.width > t.size.x || at.y + image.height > t.size.y) return false;
    glBindTexture(GL_TEXTURE_2D, t.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, at.x, at.y, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    image.pixels.data());
    return true;
}

TextureId WebRenderBackend::CreateAlphaTexture(Vec2i size) {
    // The zeros are coverage, so parts of an atlas that no glyph has filled yet draw as
    // transparent.
    const std::vector<uint8_t> blank(size_t(size.x) * size_t(size.y), 0);
    const TextureId id = nextId_++;
    textures_[id] = Texture{MakeTexture(size, GL_RED, blank.data()), size, true};
    return id;
}

// Checks only that the id names a one-channel texture. The rectangle is the caller's duty: Place
// hands out positions inside the page, and a label fills its texture exactly. pixels holds one
// byte per pixel without padding between rows.
bool WebRenderBackend::UpdateAlphaTexture(TextureId texture, Vec2i at, Vec2i size, const uint8_t* pixels) {
    auto it = textures_.find(texture);
    if (it == textures_.end() || !it->second.alphaOnly) return false;
    glBindTexture(GL_TEXTURE_2D, it->second.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, at.x, at.y, size.x, size.y, GL_RED, GL_UNSIGNED_BYTE, pixels);
    return true;
}

// An unknown id, 0 included, is ignored, so callers may pass on the id of a label that never got a
// texture.
void WebRenderBackend::DestroyTexture(TextureId texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    glDeleteTextures(1, &it->second.name);
    textures_.erase(it);
}

// Reads the canvas as it stands, which also works between frames because the context preserves its
// drawing buffer. out is resized to the canvas and ends up with its top row first; on false it is
// left unchanged.
bool WebRenderBackend::ReadPixels(RgbaImage& out) {
    const Vec2i size = OutputSize();
    if (size.x < 1 || size.y < 1 || !ok()) return false;
    out.width = size.x;
    out.height = size.y;
    out.pixels.resize(size_t(size.x) * size.y * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    // GL's first row is the bottom one.
    const size_t row = size_t(size.x) * 4;
    std::vector<uint8_t> swap(row);
    // Swaps rows from the outside in. With 5 rows, 0 and 4 then 1 and 3 change places, and the
    // middle row stays.
    for (int y = 0; y < size.y / 2; ++y) {
        uint8_t* a = &out.pixels[size_t(y) * row];
        uint8_t* b = &out.pixels[size_t(size.y - 1 - y) * row];
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return true;
}

}  // namespace engine
