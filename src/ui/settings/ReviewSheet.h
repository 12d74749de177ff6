/// Names the printer as the shop does and offers five stars.
#pragma once

#include "ui/settings/ToolSheet.h"

#include <memory>

namespace corvane {

class ProductReview;

class ReviewSheet : public ToolSheet {
public:
    explicit ReviewSheet(const std::shared_ptr<ProductReview>& model);
};

}
