/*
 * Decodes the configured public key and checks detached Ed25519 signatures with libsodium.
 */
#include "services/UpdateSignature.h"

#include <sodium.h>

namespace corvane {

namespace {

const unsigned char* bytesOf(const QByteArray& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

}

std::optional<QByteArray> UpdateSignature::decodeKey(const QString& base64) {
    // Strict decoding refuses stray characters instead of skipping them, hence the trimming first.
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto_sign_ed25519_PUBLICKEYBYTES)
        return std::nullopt;
    return decoded.decoded;
}

bool UpdateSignature::isSignedBy(const QByteArray& publicKey, const QByteArray& content, const QByteArray& signature) {
    // libsodium reads fixed lengths through bare pointers, so both sizes are checked before the
    // call. sodium_init returns 1 when it has already run; only a negative result is a failure.
    return publicKey.size() == crypto_sign_ed25519_PUBLICKEYBYTES && signature.size() == crypto_sign_ed25519_BYTES &&
           sodium_init() >= 0 &&
           crypto_sign_ed25519_verify_detached(bytesOf(signature), bytesOf(content), quint64(content.size()),
                                               bytesOf(publicKey)) == 0;
}

}
