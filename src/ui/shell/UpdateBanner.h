/// The strip under the header that offers a newer version. It shows and hides itself, and puts the progress of an
/// update in a sheet over its window.
#pragma once

#include "ui/widgets/Sheet.h"

#include <QWidget>

#include <memory>

namespace corvane {

class UpdateController;
class UpdateModel;

class UpdateBanner : public QWidget {
public:
    explicit UpdateBanner(UpdateController& controller);

private:
    const std::shared_ptr<UpdateModel> m_model;
    SheetPresenter m_sheet;
};

}
