/*
 * Builds a level's track in a private engine and turns it into a text map seen from above.
 * PrintTrack hooks the spawner's cell callback, runs one frame to start the scene, then keeps
 * asking the spawner for more platforms until the map or the endless limit is used up. Only then
 * does it read the scene back: platforms go into a Grid first, checkpoint and trigger marks over
 * them, and the text comes last. The Grid keeps one character per spot, so that order decides what
 * is visible.
 */
#include "autoplay/TrackPrint.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "content/TrackTemplates.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "levels/GameMapSetting.h"
#include "levels/MapCell.h"
#include "levels/PlatformSpawner.h"
#include "play/CheckPointController.h"
#include "services/SavedKeys.h"

namespace vozi::autoplay {

// The scene the autoplayer plays: templates and builders of the play scene.
using namespace vozi::content;
namespace {

using engine::GameObject;
using engine::Vector3;

// The letters are put on the grid by FalseLetter and PrintTrack, and nothing ties them to this
// text: a new letter needs its entry here by hand.
constexpr char kLegend[] =
    "legend: o start  N normal  B blank  J jump  I moving jump  F flying  S stop  Q finish\n"
    "        * checkpoint  + speed trigger  ~ cell of a flying platform that starts beside it\n"
    "        n b j s false platforms (normal, blank, jump, stop)  ! two pieces on one spot  . nothing\n";

// What the spawner's callback reported, copied so it can be read once laying is over. position is
// the cell's place, while the platform may stand elsewhere or be null.
struct LaidCell {
    int laidNumber;  // 1 for the first cell laid in the scene
    int index;
    std::string platformEntry;
    std::string objectEntry;
    Vector3 position;
    engine::Ref<GameObject> platform;
};

// Grid spots are cells: 2 units apart.
using Spot = std::pair<int, int>;  // (x / 2, z / 2)
Spot SpotOf(Vector3 p) {
    return {static_cast<int>(std::lround(p.x / 2)), static_cast<int>(std::lround(p.z / 2))};
}

class Grid {
public:
    // A piece of the track; a second piece on the same spot is shown as '!'.
    void Put(Vector3 at, char c) {
        // emplace leaves an existing entry alone, so `it` then points at the earlier piece. The
        // same letter put twice stays as it is; 'N' followed by 'b' becomes '!'.
        auto [it, fresh] = spots_.emplace(SpotOf(at), c);
        if (!fresh && it->second != c) it->second = '!';
    }
    // A mark over what lies there (a checkpoint on its platform).
    void Mark(Vector3 at, char c) {
        // A mark replaces the letter but never hides a '!'. Marks have to follow all calls of Put,
        // since a Put on a marked spot would see a different character and turn it into '!'.
        auto it = spots_.find(SpotOf(at));
        if (it == spots_.end() || it->second != '!') spots_[SpotOf(at)] = c;
    }

    void Draw(std::ostream& out) const {
        // The bounds below start from the first entry, which an empty map does not have.
        if (spots_.empty()) return;
        int minX = spots_.begin()->first.first, maxX = minX, minZ = spots_.begin()->first.second, maxZ = minZ;
        for (const auto& [spot, c] : spots_) {
            minX = std::min(minX, spot.first);
            maxX = std::max(maxX, spot.first);
            minZ = std::min(minZ, spot.second);
            maxZ = std::max(maxZ, spot.second);
        }
        out << "x from " << 2 * minX << " (left) to " << 2 * maxX << ", z from " << 2 * minZ
            << " (bottom) to " << 2 * maxZ
            << "; one character per cell of 2 units; each row starts with its z\n";
        // Text runs downwards, so the highest z is written first to keep z pointing up.
        for (int z = maxZ; z >= minZ; --z) {
            std::string row;
            for (int x = minX; x <= maxX; ++x) {
                auto it = spots_.find({x, z});
                row += it == spots_.end() ? '.' : it->second;
            }
            std::ostringstream label;
            // A fixed label width keeps the columns of all rows aligned for z from -999 to 9999.
            label.width(4);
            label << 2 * z;
            out << label.str() << " " << row << "\n";
        }
    }

private:
    std::map<Spot, char> spots_;
};

char FalseLetter(const std::string& templateName) {
    if (templateName == kNormalPlatform) return 'n';
    if (templateName == kBlankPlatform) return 'b';
    if (templateName == kJumpPlatform) return 'j';
    if (templateName == kStopPlatform) return 's';
    return '?';
}

std::string Position(Vector3 p) {
    std::ostringstream out;
    out << "(" << p.x << ", " << p.z << ")";
    return out.str();
}

}  // namespace

std::string PrintTrack(int levelNum, uint64_t seed) {
    engine::EngineConfig config;
    config.seed = seed;
    engine::Engine eng(config);
    // The level number has to be in the store before the first frame, in which the spawner picks
    // its map. The log capture likewise starts before the track is built, so that the notes
    // searched for below are caught.
    eng.store().SetInt(SavedKeys::levelNum.name, levelNum);
    engine::LogCapture log;

    PlatformSpawner* spawner = BuildTrack();
    const GameMapSetting& catalogue = GameMapSetting::Get();
    std::vector<LaidCell> cells;
    std::vector<std::string> maps;  // the maps walked, in order
    std::vector<std::string> speedTriggers;
    std::size_t triggersSeen = 0;
    // Set before the first frame, because that frame already lays cells that would otherwise be
    // missing from the list.
    spawner->onCellLaid = [&](const PlatformSpawner::LaidCell& cell) {
        const int laidNumber = spawner->CurrentState().platNum;
        // Index 0 means a map has just begun. The test for an empty list covers a first cell with
        // another index, so maps.back() below is valid.
        if (cell.index == 0 || maps.empty()) maps.push_back(catalogue.NameOf(spawner->gameMap));
        cells.push_back(
            {laidNumber, cell.index, cell.platformEntry, cell.objectEntry, cell.position, cell.platform});
        if (!cell.objectEntry.empty() && cell.objectEntry[0] == 'S') {
            // The cell does not say whether it brought a trigger, so the tagged objects are
            // counted: with 2 seen before and 3 now, this cell is noted.
            const std::size_t now = GameObject::FindGameObjectsWithTag("ChangeSpeed").size();
            if (now > triggersSeen)
                speedTriggers.push_back(maps.back() + " cell " + std::to_string(cell.index) +
                                        ", laid as number " + std::to_string(laidNumber));
            triggersSeen = now;
        }
    };
    eng.Frame(1.f / 60);  // the scene starts: the spawner picks the map and lays the first cells

    // A copy taken before the rest is laid, so the title shows the values the run began with.
    const auto start = spawner->CurrentState();
    const int cellCount = spawner->gameMap ? static_cast<int>(spawner->gameMap->CellCount()) : 0;
    // The guard ends the loop even if the spawner stops advancing. Without a map cellCount is 0,
    // so a level that is not endless stops at mapIndex 0.
    for (int guard = 0; guard < 100000; ++guard) {
        const auto state = spawner->CurrentState();
        if (state.isEndless ? state.platNum >= kEndlessPrintCells : state.mapIndex >= cellCount) break;
        spawner->SpawnPlatforms();
    }

    std::ostringstream out;
    for (const auto& line : log.Lines())
        if (line.find("no map") != std::string::npos) out << "note: " << line << "\n";
    out << "level " << start.levelNum << " (" << (maps.empty() ? "?" : maps.front()) << "), seed " << seed
        << ": " << cells.size() << " cells laid" << (start.isEndless ? " of an endless run" : "")
        << "; direction seed " << start.RandSeed << ", first direction " << start.firstNextDirection
        << ", preSpawnLength " << start.preSpawnLength << ", ruzivoProb " << start.ruzivoProb << "\n";
    if (start.isEndless) {
        out << "maps:";
        for (const auto& name : maps) out << " " << name;
        out << "\n";
    }

    Grid grid;
    for (const auto& piece : {spawner->mPlatformStart, spawner->mNormalPlat})
        if (piece) grid.Put(piece->transform()->position(), 'o');

    // Remembers which platforms belong to cells; whatever else the spawner holds is counted as
    // false further down.
    std::set<const GameObject*> cellPlatforms;
    for (const LaidCell& cell : cells) {
        if (!cell.platform) continue;
        cellPlatforms.insert(cell.platform.get());
        const Vector3 at = cell.platform->transform()->position();
        const char kind = KindLetter(PlatformKindOf(cell.platformEntry));
        if (kind == 'Q') {
            // The finish covers many spots, filled in steps of one cell around its middle. A half
            // size of 5, for example, gives a reach of 4, offsets -4, -2, 0, 2, 4, and so 25
            // letters.
            const int reach = static_cast<int>(kFinishHalfSize) - 1;
            for (int dx = -reach; dx <= reach; dx += 2)
                for (int dz = -reach; dz <= reach; dz += 2)
                    grid.Put(at + Vector3{float(dx), 0, float(dz)}, 'Q');
            continue;
        }
        grid.Put(at, kind);
        // With the cell at x = 4 and its platform at x = 8, the letter stands at 8 and '~' shows
        // where the cell itself is.
        if (SpotOf(at) != SpotOf(cell.position)) grid.Put(cell.position, '~');
    }
    int falsePlatforms = 0;
    for (const auto& platform : spawner->Platforms()) {
        if (!platform || cellPlatforms.count(platform.get())) continue;
        grid.Put(platform->transform()->position(), FalseLetter(platform->name));
        ++falsePlatforms;
    }

    std::vector<std::string> checkpoints;
    int zombies = 0, diamonds = 0;
    for (const auto& object : spawner->Objects()) {
        if (!object) continue;
        // Counted before the controller test, which skips objects that are not checkpoints.
        if (object->tag == "Ruzivo") ++zombies;
        if (object->tag == "Diamond") ++diamonds;
        auto* controller = object->GetComponent<CheckPointController>();
        if (!controller) continue;
        // The offset leads from the object back to the middle of its cell: an object at (3.3,
        // 9.27) gives (4, 10), spot (2, 5), which can then be matched with the laid cells.
        const Vector3 cellAt = object->transform()->position() + Vector3{0.7f, 0, 0.73f};
        grid.Mark(cellAt, '*');
        std::string line =
            Position({cellAt.x, 0, cellAt.z}) + " shows " + std::to_string(controller->percent);
        for (const LaidCell& cell : cells)
            if (SpotOf(cell.position) == SpotOf(cellAt) && !cell.objectEntry.empty())
                line = "cell " + std::to_string(cell.index) + " \"" + cell.objectEntry + "\" at " + line;
        checkpoints.push_back(line);
    }
    // Triggers are marked last, so a '+' replaces a '*' on the same spot.
    for (GameObject* trigger : GameObject::FindGameObjectsWithTag("ChangeSpeed"))
        grid.Mark(trigger->transform()->position(), '+');

    grid.Draw(out);
    out << kLegend;
    out << "checkpoints:";
    if (checkpoints.empty()) out << " none";
    out << "\n";
    for (const auto& line : checkpoints) out << "  " << line << "\n";
    if (start.isEndless) {
        out << "speed triggers (the ball staying at speed level 1):";
        if (speedTriggers.empty()) out << " none";
        out << "\n";
        for (const auto& line : speedTriggers) out << "  " << line << "\n";
    }
    out << "false platforms: " << falsePlatforms << ", zombies: " << zombies;
    if (diamonds) out << ", diamonds: " << diamonds;
    out << "\n";
    return out.str();
}

}  // namespace vozi::autoplay
