/// The window in which a firmware image is uploaded to one printer. It refuses to close while it uploads.
#pragma once

#include "ui/guides/model/FirmwareUploadModel.h"

#include <QWidget>

namespace corvane {

class Button;
class FloatingPanelController;

class FirmwareUploadSheet : public QWidget {
public:
    static constexpr char panelID[] = "firmware-upload";

    /// Opens the sheet in its floating panel. One that is uploading to another printer stays, and comes forward.
    static void showPanel(FloatingPanelController& panels, AppServices services, const InstalledPrinter& printer);

    FirmwareUploadSheet(AppServices services, InstalledPrinter printer);
    ~FirmwareUploadSheet() override;

    [[nodiscard]] FirmwareUploadModel& model() const { return *m_model; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLayout* header();
    QLayout* fileSection();
    QLayout* transportSection();
    QLayout* progressSection();
    QLayout* logSection();
    QLayout* footer();
    Button* whileNotUploading(Button* button);
    void pickFile();

    const std::shared_ptr<FirmwareUploadModel> m_model;
};

}
