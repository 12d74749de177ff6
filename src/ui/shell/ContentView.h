/// What the main window shows once the terms are accepted: header, update banner, tabs, page and status bar.
#pragma once

#include "ui/widgets/model/AppServices.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace corvane {

class ContentModel;
class FloatingPanelController;

class ContentView : public QWidget {
public:
    ContentView(AppServices services, FloatingPanelController& panels, std::function<void()> openLiveDiagnostics);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const std::shared_ptr<ContentModel> m_model;
};

}
