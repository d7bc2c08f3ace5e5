/*
 * Passes one registry to the static Register function of the kit's types. Each of those functions
 * adds its own names and fields, so this list decides only which types take part and in what
 * order. A type without a line here still works from code but is not made known to data by this
 * function, so a new one needs both its include and its line.
 */
#include "kit/KitTypes.h"

#include "kit/Analytics.h"
#include "kit/ExpData.h"
#include "kit/Experience.h"
#include "kit/ExperienceManager.h"
#include "kit/ExperienceWidget.h"
#include "kit/Facing.h"
#include "kit/LineStrip.h"
#include "kit/Pattern.h"
#include "kit/PatternDrawer.h"
#include "kit/PatternMovement.h"
#include "kit/RandomAINameManager.h"
#include "kit/RankedPlayer.h"
#include "kit/Ranking.h"
#include "kit/RankingCell.h"
#include "kit/RankingWidget.h"
#include "kit/RealTimeRankingWidget.h"
#include "kit/ScoreManager.h"
#include "kit/ScoreWidget.h"
#include "kit/SimpleHaptics.h"
#include "kit/SimplePaletteManager.h"
#include "kit/SoundToggleWidget.h"
#include "kit/Spline.h"
#include "kit/SplineDrawer.h"
#include "kit/SplinePlacer.h"
#include "kit/TextWriter.h"
#include "kit/TimerWidget.h"
#include "kit/TouchArea.h"
#include "kit/VerticalLayoutGroup.h"

namespace kit
{

void RegisterTypes(platform::TypeRegistry& registry)
{
    ZendriGameplay::SimplePaletteScriptable::Register(registry);
    ZendriGameplay::SimplePaletteManager::Register(registry);
    ZendriGameplay::Analytics::Register(registry);
    ZendriGameplay::SoundToggleWidget::Register(registry);
    ZendriGameplay::ScoreManager::Register(registry);
    ZendriGameplay::ScoreWidget::Register(registry);
    ZendriGameplay::TimerWidget::Register(registry);
    ZendriGameplay::TextWriter::Register(registry);
    // FloatCurve, the type of this component's width field, needs no line of its own: it is read
    // through its platform::Codec specialization.
    ZendriGameplay::LineStrip::Register(registry);
    ZendriGameplay::Spline::Register(registry);
    ZendriGameplay::SplineDrawer::Register(registry);
    // Adds the Direction enum with its six names and no component; Facing itself cannot be
    // instantiated.
    ZendriGameplay::Facing::Register(registry);
    ZendriGameplay::SplinePlacer::Register(registry);
    ZendriGameplay::PatternMovement::Register(registry);
    // Besides its fields, Pattern adds PlayPattern and StopPattern as operations.
    ZendriGameplay::Pattern::Register(registry);
    ZendriGameplay::PatternDrawer::Register(registry);
    ZendriGameplay::SimpleHaptics::Register(registry);
    ZendriGameplay::ExpData::Register(registry);
    ZendriGameplay::Experience::Register(registry);
    ZendriGameplay::ExperienceManager::Register(registry);
    // The widget's m_value and m_followValue stay unregistered, since they are running state that
    // Show fills from the manager.
    ZendriGameplay::ExperienceWidget::Register(registry);
    ZendriGameplay::RankedPlayer::Register(registry);
    ZendriGameplay::Ranking::Register(registry);
    ZendriGameplay::RankingCell::Register(registry);
    ZendriGameplay::VerticalLayoutGroup::Register(registry);
    ZendriGameplay::RankingWidget::Register(registry);
    ZendriGameplay::RealTimeRankingWidget::Register(registry);
    ZendriGameplay::AINameList::Register(registry);
    ZendriGameplay::RandomAINameManager::Register(registry);
    ZendriGameplay::TouchArea::Register(registry);
}

} // namespace kit
