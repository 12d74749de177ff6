/// The sample labels among the application's resources. They open in the web browser, from whose print dialog they take
/// the same way to the printer as a shop's or a carrier's labels.
#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>

namespace corvane {

class MoreSettingsModel;

namespace SampleLabels {

inline constexpr char large[] = "sample";           // 4 x 6 inches.
inline constexpr char small[] = "sample_2.25X1.25"; // 2.25 x 1.25 inches.

/// Whether a browser or a PDF viewer took the sample; where none did, the window has said so.
QCoro::Task<bool> openSamplePDFInBrowser(std::shared_ptr<MoreSettingsModel> window, QString resource);

}

}
