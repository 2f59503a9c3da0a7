/*
 * Finds the bar the active region can grow to, lays out the strips beside the region from the time
 * port's current x values, and turns a press on a strip into an expand action. The same bar lookup
 * decides both whether a strip has a width and whether a press acts, so the two agree at the
 * score's edges. The root tool hands over through takeOver when the mouse enters a strip, and
 * leaving the strip undoes that.
 */
#include "tracker/tools/ExpandRegion.h"

#include "model/Score.h"
#include "products/Actions.h"
#include "tracker/timePort/ITimePort.h"

// Counts on neighbouring bars having neighbouring ids: a region over bars 3 to 5 gives 6 on the
// right and 2 on the left.
std::optional<int> findExpandTargetBar (const model::Score& score, HorizontalDirection direction)
{
    const auto region = score.getActiveRegion();
    const auto target = direction == HorizontalDirection::right ? region.end.barId + 1 : region.start.barId - 1;

    if (! score.getBar (target).isValid())
        return std::nullopt;

    return target;
}

//==============================================================================
ExpandRegionButton::ExpandRegionButton (tracker::timePort::ITimePort& portToUse, juce::Component& ownerToUse,
                                        HorizontalDirection directionToUse)
    : TimeObject (&portToUse)
    , timePort (portToUse)
    , owner (ownerToUse)
    , direction (directionToUse)
{
}

float ExpandRegionButton::getX() const
{
    return direction == HorizontalDirection::left ? 0.0f : timePort.getRegionEndX();
}

float ExpandRegionButton::getWidth() const
{
    // No strip where the region cannot grow: it already reaches the score's edge on that side.
    const auto* score = timePort.getScore();
    if (score == nullptr || ! findExpandTargetBar (*score, direction).has_value())
        return 0.0f;

    // The left strip starts at 0, so the region's start x is also its width. On the right, a score
    // ending at 900 and a region ending at 600 give 300. A region start scrolled off to the left
    // is negative, which the limit below turns into no strip.
    const auto width = direction == HorizontalDirection::left ? timePort.getRegionStartX()
                                                              : timePort.getScoreEndX() - timePort.getRegionEndX();
    return juce::jmax (0.0f, width);
}

float ExpandRegionButton::getHeight() const
{
    return (float) owner.getHeight();
}

void ExpandRegionButton::mouseDown (const gui::MouseEvent& event)
{
    if (onMouseDown)
        onMouseDown (event);
}

void ExpandRegionButton::mouseUp (const gui::MouseEvent& event)
{
    if (onMouseUp)
        onMouseUp (event);
}

void ExpandRegionButton::mouseEnter (const gui::MouseEvent& event)
{
    if (onMouseEnter)
        onMouseEnter (event);
}

void ExpandRegionButton::mouseExit (const gui::MouseEvent& event)
{
    if (onMouseExit)
        onMouseExit (event);
}

//==============================================================================
ExpandRegionTool::ExpandRegionTool (RegionExpander& expanderToUse)
    : expander (expanderToUse)
{
}

void ExpandRegionTool::takeOver (const ExpandRegionButton& button)
{
    // Without a parent no tool is switched, but the arrows still show.
    if (auto* root = getParent())
        root->setActiveSubTool (*this);

    if (expander.onShow)
        expander.onShow (button.getDirection());
}

void ExpandRegionTool::onTargetMouseExit (ToolTarget&, const gui::MouseEvent&)
{
    if (auto* root = getParent())
        root->clearActiveSubTool();

    if (expander.onHide)
        expander.onHide();
}

void ExpandRegionTool::onTargetMouseDown (ToolTarget& target, const gui::MouseEvent&)
{
    // Targets of other kinds can arrive here and are ignored.
    auto* button = dynamic_cast<ExpandRegionButton*> (&target);
    if (button == nullptr)
        return;

    // The lookup is repeated at the press, so the decision rests on the region as it is now and
    // not on the strip's earlier width.
    const auto* score = button->getTimePort().getScore();
    if (score == nullptr || ! findExpandTargetBar (*score, button->getDirection()).has_value())
        return;

    const auto growDirection = button->getDirection() == HorizontalDirection::right ? products::ActionExpandRegion::growAtEnd
                                                                                    : products::ActionExpandRegion::growAtStart;
    products::ActionExpandRegion action (growDirection, *score);
    action.perform();
}
