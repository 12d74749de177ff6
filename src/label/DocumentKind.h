/// What a document is, told by its bytes: the type that a client declares is too often wrong.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace corvane {

enum class DocumentKind { pdf, pwgRaster, urf, png, jpeg, tspl, zpl, unknown };

[[nodiscard]] DocumentKind detectDocumentKind(QByteArrayView document);

/// The kind whose signature the bytes begin with, as PDF, the rasters and the pictures have one; none for the
/// printer's languages, which are told by their commands.
[[nodiscard]] std::optional<DocumentKind> signedKind(QByteArrayView document);

/// Whether such a document is commands for the printer, which are sent as they are.
[[nodiscard]] inline bool isPrinterLanguage(DocumentKind kind) {
    return kind == DocumentKind::tspl || kind == DocumentKind::zpl;
}

/// For logs and messages: "PDF", "PWG raster".
[[nodiscard]] QString toString(DocumentKind kind);

/// Without the dot: "pdf", "pwg"; "bin" for an unknown document.
[[nodiscard]] QString fileExtension(DocumentKind kind);

}
