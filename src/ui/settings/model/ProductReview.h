/// The review sheet: one to five stars, which lead to the maker's review page. Nothing is stored and no reply is read.
#pragma once

#include "ui/settings/model/PrinterTarget.h"
#include "ui/widgets/model/ViewModel.h"

namespace corvane {

/// The title under which the shop lists the printer.
[[nodiscard]] QString reviewProductName(const QString& model, const QString& serial);

class ProductReview : public ViewModel {
public:
    static constexpr int mostStars = 5;

    explicit ProductReview(PrinterTarget target) : m_target(std::move(target)) {}

    [[nodiscard]] bool isShown() const { return m_isShown; }
    void open();
    void close() { change(m_isShown, false); }

    [[nodiscard]] QString productName() const;

    /// Zero until one is chosen.
    [[nodiscard]] int stars() const { return m_stars; }

    /// Zero when the pointer is on none.
    void setHoverStar(int star) { change(m_hoverStar, star); }
    [[nodiscard]] int litStars() const { return m_hoverStar > 0 ? m_hoverStar : m_stars; }

    /// Opens the review page in the browser. Does nothing for a number that is no rating.
    void pickStars(int stars);

private:
    const PrinterTarget m_target;
    bool m_isShown = false;
    int m_stars = 0;
    int m_hoverStar = 0;
};

}
