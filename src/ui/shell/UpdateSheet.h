/// Shows how far an update has come, and how it ended.
#pragma once

#include <QDialog>

namespace corvane {

class UpdateModel;

class UpdateSheet : public QDialog {
public:
    /// The model outlives the sheet.
    explicit UpdateSheet(UpdateModel& model);

    /// Not while the package is being installed: the user is to see how that ends.
    void reject() override;

private:
    UpdateModel& m_model;
};

}
