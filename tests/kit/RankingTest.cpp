/*
 * Follows competitors' points through the ranking to the two widgets that show it, and checks the
 * table of random names separately. Competitors join a static list; a change of points marks it
 * for sorting, and the sort and its single event come at the end of the frame. Tests therefore run
 * a frame between changing points and reading the order or the rows. The list and the event
 * outlive any one object, so competitors are destroyed between cases and listeners unsubscribe
 * before they go out of scope.
 */
#include "kit/Ranking.h"
#include "TestEngine.h"
#include "kit/RandomAINameManager.h"
#include "kit/RankedPlayer.h"
#include "kit/RankingCell.h"
#include "kit/RankingWidget.h"
#include "kit/RealTimeRankingWidget.h"
#include "kit/VerticalLayoutGroup.h"
#include "platform/data/DataLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using ZendriGameplay::RandomAINameManager;
using ZendriGameplay::RankedPlayer;
using ZendriGameplay::Ranking;
using ZendriGameplay::RankingCell;
using ZendriGameplay::RankingWidget;
using ZendriGameplay::RealTimeRankingWidget;
using ZendriGameplay::VerticalLayoutGroup;

namespace
{
// Points come first so that the tables below read in sorting order; the local flag can be left out
// for other competitors.
struct Entry
{
    int points;
    const char* name;
    bool local = false;
};

RankedPlayer* AddPlayer(TestEngine& e, const Entry& entry)
{
    RankedPlayer* player = e->CreateObject(entry.name)->AddComponent<RankedPlayer>();
    player->Init(entry.name, entry.local);
    player->SetPoints(entry.points);
    return player;
}

// Reads the static list as it stands without sorting it, so it also shows an order that is still
// waiting for the end of the frame.
std::vector<std::string> Order()
{
    std::vector<std::string> names;
    for (const RankedPlayer* p : Ranking::RankedPlayers())
        names.push_back(p->Name());
    return names;
}

struct ChangeCounter
{
    void OnChanged() { ++m_count; }
    int m_count = 0;
};

Ranking* MakeRanking(TestEngine& e)
{
    return e->CreateObject("Ranking")->AddComponent<Ranking>();
}
} // namespace

TEST(Ranking, SortsByPointsThenLocalPlayerThenReverseName)
{
    struct Case
    {
        const char* what;
        std::vector<Entry> entries;
        std::vector<std::string> order;
    };
    // The mixed-case row tells the name rule from plain character codes: reversed codes would give
    // carl, alice, Bob, because capitals come before small letters.
    const Case cases[] = {
        {"the local player leads its tie",
         {{10, "Opp"}, {10, "Me", true}, {12, "Top"}},
         {"Top", "Me", "Opp"}},
        {"equal points: reverse alphabetical", {{5, "Anna"}, {5, "Bob"}}, {"Bob", "Anna"}},
        {"letters count before case", {{5, "alice"}, {5, "Bob"}, {5, "carl"}}, {"carl", "Bob", "alice"}},
        {"points before everything", {{3, "Me", true}, {4, "Zed"}, {9, "Amy"}}, {"Amy", "Zed", "Me"}},
    };
    TestEngine e;
    MakeRanking(e);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<RankedPlayer*> players;
        for (const Entry& entry : c.entries)
            players.push_back(AddPlayer(e, entry));
        e.Frames(1);
        EXPECT_EQ(Order(), c.order);
        // A competitor must tie with itself, or the comparison would not be a consistent order for
        // sorting.
        EXPECT_EQ(Ranking::Compare(players[0], players[0]), 0);
        // All cases share one engine and one list, so leftovers would appear in the next case's
        // order.
        for (RankedPlayer* p : players)
            e->Destroy(&p->GetObject());
        e.Frames(1);
        EXPECT_TRUE(Ranking::RankedPlayers().empty()) << "destroyed competitors leave the ranking";
    }
}

TEST(Ranking, ChangesOfOneFrameGiveOneSortAndOneEvent)
{
    TestEngine e;
    MakeRanking(e);
    RankedPlayer* a = AddPlayer(e, {1, "A"});
    RankedPlayer* b = AddPlayer(e, {2, "B"});
    // This frame uses up the changes made by adding the players, so the counter starts with
    // nothing pending.
    e.Frames(1);
    ChangeCounter counter;
    Ranking::RankingChanged.Subscribe(&counter, &ChangeCounter::OnChanged);

    // A goes from 1 to 1 + 5 + 1 = 7 and B from 2 to 3, so the order flips, yet three changes
    // still make one event.
    a->AddPoints(5);
    b->SetPoints(3);
    a->AddPoints(1);
    EXPECT_EQ(Order(), (std::vector<std::string>{"B", "A"})) << "sorted only at the end of the frame";
    e.Frames(1);
    EXPECT_EQ(counter.m_count, 1);
    EXPECT_EQ(Order(), (std::vector<std::string>{"A", "B"}));

    e.Frames(2);
    EXPECT_EQ(counter.m_count, 1) << "no change, no event";
    // Resetting does not tell the ranking.
    a->Reset();
    e.Frames(1);
    EXPECT_EQ(counter.m_count, 1);
    EXPECT_EQ(Order(), (std::vector<std::string>{"A", "B"}));
    // The event is static and holds the address of a local counter, which would dangle after the
    // test.
    Ranking::RankingChanged.Unsubscribe(&counter, &ChangeCounter::OnChanged);
}

// Competitors enter the list by themselves, in order of arrival, but nothing sorts them until a
// ranking exists. Low with 1 point then stays ahead of High with 7 until the first frame that has
// one.
TEST(Ranking, CompetitorsWithoutARankingAreSortedOnceOneExists)
{
    TestEngine e;
    AddPlayer(e, {1, "Low"});
    AddPlayer(e, {7, "High"});
    e.Frames(1);
    EXPECT_EQ(Order(), (std::vector<std::string>{"Low", "High"}));
    MakeRanking(e);
    e.Frames(1);
    EXPECT_EQ(Order(), (std::vector<std::string>{"High", "Low"}));
}

namespace
{
// Pointers into one line of the board, for checking; the engine's objects own the components.
struct Row
{
    platform::Object* m_object;
    platform::ui::Image* m_image;
    platform::ui::Text* m_name;
    platform::ui::Text* m_points;
};

Row MakeRow(TestEngine& e, platform::Transform* parent, const std::string& name)
{
    platform::Object* object = e->CreateObject(name, parent);
    Row row{object, object->AddComponent<platform::ui::Image>(), nullptr, nullptr};
    row.m_name = e->CreateObject("Name", &object->GetTransform())->AddComponent<platform::ui::Text>();
    row.m_points = e->CreateObject("Points", &object->GetTransform())->AddComponent<platform::ui::Text>();
    // The placeholder text makes a row that the widget never wrote to fail the text checks.
    row.m_name->SetText("stale");
    row.m_points->SetText("stale");
    return row;
}

// Builds a live board with three leader rows and one extra row, wired as the widget expects. The
// widget's four lists run in parallel, so index i must mean the same row in each.
struct LiveBoard
{
    explicit LiveBoard(TestEngine& e)
    {
        platform::Object* object = e->CreateObject("LiveRanking");
        // The object stays inactive while it is wired, so the widget is not enabled with empty
        // lists or null pointers.
        object->SetActive(false);
        m_widget = object->AddComponent<RealTimeRankingWidget>();
        for (int i = 0; i < 3; ++i)
        {
            Row row = MakeRow(e, &object->GetTransform(), "Row" + std::to_string(i));
            m_widget->m_elements.push_back(row.m_object);
            m_widget->m_rankingRenderers.push_back(row.m_image);
            m_widget->m_rankingNames.push_back(row.m_name);
            m_widget->m_rankingPoints.push_back(row.m_points);
            m_rows.push_back(row);
        }
        m_extra = MakeRow(e, &object->GetTransform(), "Extra");
        // Only the extra row has a rank label: a leader's rank is plain from its place, but the
        // local player's can be any number below the leaders.
        m_extraRank =
            e->CreateObject("Rank", &m_extra.m_object->GetTransform())->AddComponent<platform::ui::Text>();
        m_widget->m_extraElement = m_extra.m_object;
        m_widget->m_rankingExtraRenderer = m_extra.m_image;
        m_widget->m_rankingExtraName = m_extra.m_name;
        m_widget->m_rankingExtraPoints = m_extra.m_points;
        m_widget->m_extraRank = m_extraRank;
        object->SetActive(true);
    }
    RealTimeRankingWidget* m_widget;
    std::vector<Row> m_rows;
    Row m_extra;
    platform::ui::Text* m_extraRank;
};
} // namespace

TEST(RealTimeRankingWidget, ShowsTheLeadersAndTheLocalPlayersOwnRankBelowThem)
{
    TestEngine e;
    MakeRanking(e);
    LiveBoard board(e);
    // No frame has run since the board was switched on, so the rows are already hidden by the
    // activation itself.
    EXPECT_FALSE(board.m_rows[0].m_object->IsActiveSelf()) << "no competitors yet";
    EXPECT_FALSE(board.m_extra.m_object->IsActiveSelf());

    std::vector<RankedPlayer*> players;
    // Five competitors for three rows leave the local player fifth, outside the leaders, which is
    // what brings up the extra row.
    for (const Entry& entry :
         {Entry{50, "Ann"}, Entry{40, "Bea"}, Entry{30, "Cid"}, Entry{20, "Dot"}, Entry{10, "Me", true}})
        players.push_back(AddPlayer(e, entry));
    e.Frames(1);
    const char* leaders[] = {"Ann", "Bea", "Cid"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(board.m_rows[i].m_object->IsActiveSelf());
        EXPECT_EQ(board.m_rows[i].m_name->GetText(), leaders[i]);
        EXPECT_EQ(board.m_rows[i].m_name->Colour(), board.m_widget->m_otherPlayerTextColour);
        EXPECT_EQ(board.m_rows[i].m_image->Colour(), board.m_widget->m_otherColor);
    }
    EXPECT_EQ(board.m_rows[0].m_points->GetText(), "50pts");
    EXPECT_TRUE(board.m_extra.m_object->IsActiveSelf());
    EXPECT_EQ(board.m_extra.m_name->GetText(), "Me");
    EXPECT_EQ(board.m_extra.m_points->GetText(), "10pts");
    EXPECT_EQ(board.m_extraRank->GetText(), "5");

    // Into second place: the player's own row is one of the leaders, in the player's colours.
    players[4]->SetPoints(45);
    e.Frames(1);
    // With 45 points the order is Ann 50, Me 45, Bea 40, so the extra row would only repeat the
    // second one.
    EXPECT_FALSE(board.m_extra.m_object->IsActiveSelf());
    EXPECT_EQ(board.m_rows[1].m_name->GetText(), "Me");
    EXPECT_EQ(board.m_rows[1].m_points->GetText(), "45pts");
    EXPECT_EQ(board.m_rows[1].m_name->Colour(), board.m_widget->m_playerTextColour);
    EXPECT_EQ(board.m_rows[1].m_image->Colour(), board.m_widget->m_playerColor);
    EXPECT_EQ(board.m_rows[2].m_name->GetText(), "Bea");
    // Bea has moved down from row 1, which now has the player's colours; her new row must have the
    // colours of the others.
    EXPECT_EQ(board.m_rows[2].m_image->Colour(), board.m_widget->m_otherColor);

    // Fewer competitors than rows: the spare rows hide; without a local player so does the extra row.
    for (RankedPlayer* p : {players[1], players[3], players[4]})
        e->Destroy(&p->GetObject());
    e.Frames(1);
    // Ann and Cid are left. The extra point gives the board a change to redraw from after the
    // others have gone.
    players[0]->AddPoints(1);
    e.Frames(1);
    EXPECT_TRUE(board.m_rows[1].m_object->IsActiveSelf());
    EXPECT_FALSE(board.m_rows[2].m_object->IsActiveSelf());
    EXPECT_FALSE(board.m_extra.m_object->IsActiveSelf());
}

// Writes a row template to disk, lets the widget fill a layout with one copy per competitor and
// checks text, colours and stacking of each row. The order under test is Me 50, Cara 30, Ben 30,
// Dan 20, where the tie falls in reverse alphabetical order.
TEST(RankingWidget, ListsEveryCompetitorOnceInRankOrderStackedDown)
{
    TempDir dir;
    std::filesystem::create_directories(dir.m_path / "templates/Rows");
    auto rect = [](int w, int h) {
        return nlohmann::json{{"type", "RectTransform"}, {"m_sizeDelta", {w, h}}};
    };
    auto label = [&](const char* name) {
        // The double braces around the Text entry matter: they make an object with one key, where
        // single braces would make an array of two strings.
        return nlohmann::json{{"name", name}, {"components", {rect(100, 80), {{"type", "Text"}}}}};
    };
    // The cell's label fields hold the names of the children listed at the end, so the two must
    // change together.
    nlohmann::json row = {{"name", "RankRow"},
                          {"components",
                           {rect(400, 80),
                            {{"type", "Image"}},
                            {{"type", "ZendriGameplay.RankingCell"},
                             {"m_renderer", ""},
                             {"m_name", "Name"},
                             {"m_points", "Points"},
                             {"m_position", "Position"},
                             {"m_colorLocalPlayerDifferent", true}}}},
                          {"children", {label("Name"), label("Points"), label("Position")}}};
    std::ofstream(dir.m_path / "templates/Rows/RankRow.json") << row.dump(2);

    TestEngine e(dir.m_path);
    MakeRanking(e);
    for (const Entry& entry : {Entry{30, "Cara"}, Entry{50, "Me", true}, Entry{20, "Dan"}, Entry{30, "Ben"}})
        AddPlayer(e, entry);
    e.Frames(1);

    platform::Object* list = e->CreateObject("Board");
    // The widget needs its model and its layout before it is enabled, so the board is switched on
    // only after both are set.
    list->SetActive(false);
    platform::Object* layoutObject = e->CreateObject("Layout", &list->GetTransform());
    platform::ui::RequireRect(*layoutObject).SetSizeDelta({400, 1000});
    auto* layout = layoutObject->AddComponent<VerticalLayoutGroup>();
    // Rows 80 high with a gap of 10 are 90 apart, which puts the four at 0, -90, -180 and -270.
    layout->m_spacing = 10.0f;
    auto* widget = list->AddComponent<RankingWidget>();
    widget->m_cellModel = e->Data().LoadTemplate("Rows/RankRow");
    widget->m_layout = layout;
    list->SetActive(true);
    e.Frames(2);

    const auto& rows = layoutObject->GetTransform().Children();
    ASSERT_EQ(rows.size(), 4u);
    // The colours are pointers to members, so each row is compared with the colour its own cell
    // holds and the test survives a change of palette.
    struct Expected
    {
        const char* name;
        const char* points;
        glm::vec4 RankingCell::*positionColour;
        glm::vec4 RankingCell::*background;
    };
    // The first three ranks have a number colour each and the fourth falls back to the normal one.
    // The background depends only on whether the row is the local player's. The points carry a
    // leading $ here, unlike on the live board.
    const Expected expected[] = {
        {"Me", "$50pts", &RankingCell::m_firstColor, &RankingCell::m_playerColor},
        {"Cara", "$30pts", &RankingCell::m_secondColor, &RankingCell::m_otherColor},
        {"Ben", "$30pts", &RankingCell::m_thirdColor, &RankingCell::m_otherColor},
        {"Dan", "$20pts", &RankingCell::m_normalColor, &RankingCell::m_otherColor},
    };
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(i);
        platform::Object& rowObject = rows[i]->GetObject();
        const RankingCell* cell = rowObject.GetComponent<RankingCell>();
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->m_name->GetText(), expected[i].name);
        EXPECT_EQ(cell->m_points->GetText(), expected[i].points);
        EXPECT_EQ(cell->m_position->GetText(), std::to_string(i + 1));
        EXPECT_EQ(cell->m_position->Colour(), cell->*expected[i].positionColour);
        EXPECT_EQ(rowObject.GetComponent<platform::ui::Image>()->Colour(), cell->*expected[i].background);
        EXPECT_FLOAT_EQ(rowObject.GetComponent<platform::ui::RectTransform>()->AnchoredPosition().y,
                        -90.0f * static_cast<float>(i));
    }
    // More frames without a change must not add the competitors again.
    e.Frames(2);
    EXPECT_EQ(rows.size(), 4u) << "listed once, not per frame";
}

TEST(RandomAINameManager, HandsOutTheWholeShuffledTableBeforeRepeating)
{
    TestEngine e;
    const auto shipped =
        e->Data().LoadAsset<ZendriGameplay::AINameList>(RandomAINameManager::NAME_LIST_ASSET);
    ASSERT_NE(shipped, nullptr);
    ASSERT_EQ(shipped->names.size(), 253u);
    // An empty entry could not be told from the answer an empty table gives.
    EXPECT_TRUE(std::none_of(shipped->names.begin(), shipped->names.end(),
                             [](const std::string& n) { return n.empty(); }));

    RandomAINameManager* manager = RandomAINameManager::Instance();
    ASSERT_NE(manager, nullptr);
    std::vector<std::string> handedOut;
    // One call more than the 253 entries: the last one, at index 253, starts the second round,
    // which must begin with the same name as the first.
    for (int i = 0; i < 254; ++i)
        handedOut.push_back(manager->GetRandomName());
    EXPECT_EQ(handedOut[253], handedOut[0]);
    // Dropping the repeat leaves exactly one round to compare with the table.
    handedOut.pop_back();
    EXPECT_NE(handedOut, shipped->names) << "the table is shuffled";
    // Sorting both sides compares the contents whatever the order, and still works if the table
    // holds a name twice.
    std::vector<std::string> sortedOut = handedOut;
    std::vector<std::string> sortedShipped = shipped->names;
    std::sort(sortedOut.begin(), sortedOut.end());
    std::sort(sortedShipped.begin(), sortedShipped.end());
    EXPECT_EQ(sortedOut, sortedShipped) << "every entry once";
}

TEST(RandomAINameManager, AnEmptyTableGivesEmptyNames)
{
    TestEngine e;
    RandomAINameManager* manager = RandomAINameManager::Instance();
    // With no entries there is no valid index to read, so the manager has to answer without
    // touching the list.
    manager->m_nameList.clear();
    EXPECT_EQ(manager->GetRandomName(), "");
}
