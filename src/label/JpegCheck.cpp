/*
 * Decodes a whole JPEG with libjpeg, drops the pixels and answers whether the last row was reached
 * without an error or a warning that means lost data. `isIntact` owns the decoder, the error
 * manager and the jump buffer, while `decodes` does the reading; both callbacks leave it through
 * the same `longjmp`.
 */
#include "label/JpegCheck.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
// This one needs the one above.
#include <jerror.h>

namespace corvane::JpegCheck {

namespace {

constexpr int signsOfLoss[] = {JWRN_JPEG_EOF, JWRN_HIT_MARKER, JWRN_HUFF_BAD_CODE, JWRN_MUST_RESYNC,
                               JWRN_BOGUS_PROGRESSION};

// libjpeg requires that `error_exit` does not return. The 1 makes `setjmp` come back non-zero, so
// `decodes` returns false.
[[noreturn]] void giveUp(j_common_ptr decoder) {
    std::longjmp(*static_cast<std::jmp_buf*>(decoder->client_data), 1);
}

void noteMessage(j_common_ptr decoder, int /*level*/) {
    if (std::ranges::count(signsOfLoss, decoder->err->msg_code) > 0)
        giveUp(decoder);
}

/// libjpeg leaves by `longjmp`, so nothing in here may have a destructor.
bool decodes(jpeg_decompress_struct& decoder, QByteArrayView jpeg) {
    if (setjmp(*static_cast<std::jmp_buf*>(decoder.client_data)) != 0)
        return false;
    // Creating can already fail, so the jump is set first. This call clears the struct except for
    // `err` and `client_data`.
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, reinterpret_cast<const uchar*>(jpeg.data()), jpeg.size());
    jpeg_read_header(&decoder, TRUE);
    decoder.scale_denom = 8; // Every code is still read, at a fraction of the work.
    jpeg_start_decompress(&decoder);
    JSAMPARRAY row = decoder.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&decoder), JPOOL_IMAGE,
                                               decoder.output_width * decoder.output_components, 1);
    while (decoder.output_scanline < decoder.output_height)
        jpeg_read_scanlines(&decoder, row, 1);
    return true;
}

}

bool isIntact(QByteArrayView jpeg) {
    std::jmp_buf exit;
    jpeg_error_mgr errors{};
    jpeg_decompress_struct decoder{};
    decoder.err = jpeg_std_error(&errors);
    decoder.client_data = &exit;
    errors.error_exit = giveUp;
    errors.emit_message = noteMessage;

    const bool result = decodes(decoder, jpeg);
    // Needed after a jump as well; it also frees `row`, which belongs to the decoder's image pool.
    jpeg_destroy_decompress(&decoder);
    return result;
}

}
