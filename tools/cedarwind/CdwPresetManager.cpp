#include "tools/cedarwind/CdwPresetManager.h"

namespace cdw
{

PresetManagerWidget::PresetManagerWidget (products::IProduct& productToServe, CdwPreferences preferencesToEdit)
    : product (productToServe)
    , preferences (std::move (preferencesToEdit))
{
}

} // namespace cdw
