/// The base of a window's model. Main thread only.
///
/// A window holds its model in a `std::shared_ptr` and draws all of it again on `changed`. Each flow of the model
/// begins with `const auto self = keepAlive();`, and so finishes its work even when the window has been closed.
#pragma once

#include <QObject>

#include <memory>

namespace corvane {

class ViewModel : public QObject, public std::enable_shared_from_this<ViewModel> {
    Q_OBJECT

signals:
    void changed();

protected:
    [[nodiscard]] std::shared_ptr<ViewModel> keepAlive() { return shared_from_this(); }

    /// Stores the value and signals, unless it is the one already there.
    template <typename Field, typename Value>
    void change(Field& field, Value&& value) {
        if (field == value)
            return;
        field = std::forward<Value>(value);
        emit changed();
    }
};

/// Calls `render` now and after every change of `model`, for as long as `view` lives.
template <typename Model, typename Render>
void observe(Model& model, QObject* view, Render render) {
    QObject::connect(&model, &Model::changed, view, render);
    render();
}

}
