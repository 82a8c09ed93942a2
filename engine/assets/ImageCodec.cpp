/*
 * Converts PNG and JPEG data to and from tightly packed 8-bit RGBA rows, top row first. Decode
 * picks the format from the leading bytes and hands over to DecodePng or DecodeJpeg; both check
 * the size stated in the header before they allocate pixels, and fill the image only on success.
 * PNG goes through libpng's simplified API. JPEG goes through libjpeg, whose fatal errors jump
 * back into DecodeJpegInto or EncodeJpegInto, so the C++ objects stay in their callers.
 */
#include "engine/assets/ImageCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

namespace engine {
namespace {

bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// Takes long long so that the product of two int or 32-bit sides can't overflow; the side limits
// are tested before it is formed.
bool SizeAllowed(long long w, long long h) {
    return w > 0 && h > 0 && w <= ImageCodec::MAX_SIDE && h <= ImageCodec::MAX_SIDE && w * h <= ImageCodec::MAX_PIXELS;
}

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to the decoder.
struct JpegError {
    // Must stay the first member: the handlers get a pointer to it and cast that to the whole
    // JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    // Lands in the setjmp of the function that owns this JpegError, which then returns false.
    std::longjmp(err->jump, 1);
}

// Warnings are dropped, except a stream that ends early: a cut download must not pass for a picture.
void JpegMessage(j_common_ptr info, int level) {
    // Level -1 marks a warning; libjpeg itself would go on and fill the rest of the picture with
    // made-up data.
    if (level == -1 && info->err->msg_code == JWRN_JPEG_EOF) {
        auto* err = reinterpret_cast<JpegError*>(info->err);
        std::strncpy(err->message, "the data ends early", JMSG_LENGTH_MAX);
        std::longjmp(err->jump, 1);
    }
}

// Only plain data lives in these two functions' frames, so the jump back skips no destructor.
bool DecodeJpegInto(const unsigned char* data, unsigned long size, std::vector<uint8_t>& out, int& width,
                    int& height, char* message) {
    jpeg_decompress_struct info;
    JpegError err;
    // Fills in the default handlers, so the two replacements must come after it.
    info.err = jpeg_std_error(&err.manager);
    err.manager.error_exit = JpegErrorExit;
    err.manager.emit_message = JpegMessage;
    err.message[0] = 0;
    // Returns 0 when the jump point is set and 1 when a handler jumps back. It must precede the
    // first libjpeg call that can fail, or the jump would have no target.
    if (setjmp(err.jump)) {
        std::strncpy(message, err.message, JMSG_LENGTH_MAX);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    // Between reading the header and allocating, so a huge stated size costs no pixel memory.
    if (!SizeAllowed(info.image_width, info.image_height)) {
        std::strncpy(message, "picture too large", JMSG_LENGTH_MAX);
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Must follow jpeg_read_header, which resets the output settings, and precede
    // jpeg_start_decompress, which acts on them. JPEG has no alpha, so this format yields opaque
    // pixels.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    out.resize(static_cast<std::size_t>(width) * height * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.data() + static_cast<std::size_t>(info.output_scanline) * width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// On success *buffer holds memory that libjpeg allocated with malloc, and the caller must free it.
bool EncodeJpegInto(const uint8_t* rgba, int width, int height, int quality, unsigned char** buffer,
                    unsigned long* size) {
    jpeg_compress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.manager);
    err.manager.error_exit = JpegErrorExit;
    err.manager.emit_message = JpegMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    // Derives its settings from in_color_space, so that is set first; the quality comes after, as
    // the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // The const is cast away only because libjpeg's row type lacks it; compression just reads
        // the rows. Alpha is not stored.
        JSAMPROW row = const_cast<JSAMPROW>(rgba + static_cast<std::size_t>(info.next_scanline) * width * 4);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

bool ImageCodec::IsPng(std::string_view bytes) {
    return bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
}

bool ImageCodec::IsJpeg(std::string_view bytes) {
    return bytes.size() >= 3 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xD8 &&
           static_cast<uint8_t>(bytes[2]) == 0xFF;
}

bool ImageCodec::Decode(std::string_view bytes, DecodedImage& image, std::string* error) {
    if (IsPng(bytes)) return DecodePng(bytes, image, error);
    if (IsJpeg(bytes)) return DecodeJpeg(bytes, image, error);
    return Fail(error, "not a PNG or JPEG picture");
}

bool ImageCodec::DecodePng(std::string_view bytes, DecodedImage& image, std::string* error) {
    png_image png;
    // libpng requires a zeroed structure with the version set before the first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        return Fail(error, std::string("PNG header unreadable: ") + png.message);
    if (!SizeAllowed(png.width, png.height)) {
        // Giving up between begin and finish leaves libpng's read state allocated, so it has to be
        // released here.
        png_image_free(&png);
        return Fail(error, "picture too large");
    }
    // Makes libpng convert palette, grey and 16-bit pictures to four 8-bit channels. It must be
    // set before PNG_IMAGE_SIZE, which depends on it: 2 by 3 pixels take 24 bytes.
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        std::string why = png.message;
        png_image_free(&png);
        return Fail(error, "PNG data unreadable: " + why);
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba = std::move(pixels);
    return true;
}

bool ImageCodec::DecodeJpeg(std::string_view bytes, DecodedImage& image, std::string* error) {
    // Lives here rather than in DecodeJpegInto, so it is destroyed normally after a jump back.
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    char message[JMSG_LENGTH_MAX] = {0};
    if (!DecodeJpegInto(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()),
                        pixels, width, height, message))
        return Fail(error, std::string("JPEG unreadable: ") + message);
    image.width = width;
    image.height = height;
    image.rgba = std::move(pixels);
    return true;
}

std::optional<std::string> ImageCodec::EncodePng(const uint8_t* rgba, int width, int height) {
    if (!rgba || !SizeAllowed(width, height)) return std::nullopt;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no memory given, this call only works out the size needed; the second one writes. A row
    // stride of 0 means rows without padding.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, rgba, 0, nullptr)) return std::nullopt;
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, rgba, 0, nullptr)) return std::nullopt;
    // The second call sets size to the bytes it really wrote.
    out.resize(size);
    return out;
}

std::optional<std::string> ImageCodec::EncodeJpeg(const uint8_t* rgba, int width, int height, int quality) {
    if (!rgba || !SizeAllowed(width, height)) return std::nullopt;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Quality is forced into libjpeg's range: 0 becomes 1 and 250 becomes 100.
    bool ok = EncodeJpegInto(rgba, width, height, std::clamp(quality, 1, 100), &buffer, &size);
    std::optional<std::string> out;
    // Copied by length, since JPEG data may contain zero bytes; the C buffer can then be freed.
    if (ok && buffer) out = std::string(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

} // namespace engine
