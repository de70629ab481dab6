/*
 * Decodes JPEG bytes with libjpeg straight into a skin image. Decoder errors jump back through
 * setjmp and longjmp instead of ending the process. The size is checked from the header before any
 * pixels are allocated, and the output rows are written in place. Any failure gives a null image.
 */
#include "skin/SkinBitmap.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace j460 {
namespace {

struct JpegErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf escape;
};

// Replaces libjpeg's error_exit, which would otherwise exit the process; control returns to the
// setjmp in DecodeInto.
[[noreturn]] void LeaveOnError(j_common_ptr info)
{
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    std::longjmp(manager->escape, 1);
}

// Warnings are dropped rather than printed.
void IgnoreMessage(j_common_ptr) {}

// Decodes into rows the caller prepared; returns false on any decoder error.
// Nothing with a destructor lives between setjmp and the decoder's longjmp.
bool DecodeInto(const QByteArray& bytes, QImage* image)
{
    jpeg_decompress_struct info{};
    JpegErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = LeaveOnError;
    errors.base.output_message = IgnoreMessage;
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (!IsAllowedPictureSize(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // A faster integer transform and plain upsampling, at a small cost in picture quality.
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    // Rows are copied three bytes per pixel straight into the image, so any other output is
    // refused.
    if (info.output_width == 0 || info.output_height == 0 || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    *image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), kSkinImageFormat);
    if (image->isNull()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image->scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

QImage DecodeJpeg(const QByteArray& file)
{
    QImage image;
    // An empty file is refused before libjpeg is set up; a failed decode discards any partial
    // image.
    if (file.isEmpty() || !DecodeInto(file, &image))
        return {};
    return image;
}

} // namespace j460
