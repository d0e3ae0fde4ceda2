// A reveal on the play screen against our own winner service over HTTPS (the game's real web
// client, the certificate made for the test), and against a server that never answers and one
// whose certificate is not trusted.
#include <gtest/gtest.h>

#include "engine/WebClient.h"
#include "fakes/ScopedSettings.h"
#include "fakes/WinnerServiceProcess.h"
#include "scenarios/RaffleWorld.h"

namespace {

using scenarios::At;
using scenarios::RaffleWorld;
using scenarios::Tr;

// The stored state holds this one id twice, as the winner of the finished new-user draw and as the
// player's own id. A service that names it therefore makes this player the winner.
constexpr int kMyId = 4321987;

// The hourly draw entered at 14:20 on 3 March 2021, revealed the next morning.
struct ServiceReveal : RaffleWorld {
    // The single entry belongs to 14:00 on 3 March and the clock stands at 9:00 the next day, so
    // that hour is over and a tap on the item reveals the draw instead of entering it.
    ServiceReveal()
        : RaffleWorld({{"WinnerId_newUser", kMyId}, {"MyRaffleId", kMyId}, {"lastEntriesNum_hour", 1}},
                      {{"lastAttendTimeStr_hour", "2021-03-03:14"}}) {
        SetClock(At(2021, 3, 4, 9, 0, 0));
    }
    void UseClient(std::shared_ptr<engine::IWebClient> client) { eng->services().web = std::move(client); }
    bool Reveal() {
        if (!OpenRaffle() || !Click("ItemViewBtn_hour")) return false;
        // The result appears 4 s after the tap, so 4.1 s ends just past it.
        RunWaiting(4.1);
        return true;
    }
};

struct RaffleServiceTest : ::testing::Test {
    fakes::TempDir dir;
    fakes::TestCertificate cert;
    void SetUp() override {
        cert = fakes::TestCertificate::Make(dir);
        ASSERT_TRUE(cert.ok());
    }
    // An empty argument leaves its setting out altogether instead of storing an empty text. Call
    // this before building the client, whose options are read from the settings at that moment.
    void PointAt(const std::string& url, const std::string& caFile = {}, const std::string& timeout = {}) {
        settings.Reset({{"winnerServiceHost", url}});
        if (!caFile.empty()) settings.Set("winnerServiceCaFile", caFile);
        if (!timeout.empty()) settings.Set("winnerServiceTimeoutSeconds", timeout);
    }
    fakes::ScopedSettings settings;
};

// Two services run side by side with the same secret and certificate. The first picks its own
// winner and the second is told to name this player, so the losing and the winning path both go
// through the real client.
TEST_F(RaffleServiceTest, TheServicesWinnerIsShownAndThePlayerNamedByItWins) {
    fakes::WinnerServiceProcess service;
    ASSERT_TRUE(service.Start(dir, "a-secret-for-the-raffle-test", {"--cert", cert.cert, "--key", cert.key}));
    fakes::WinnerServiceProcess forced;
    ASSERT_TRUE(forced.Start(dir, "a-secret-for-the-raffle-test",
                             {"--cert", cert.cert, "--key", cert.key, "--winner", std::to_string(kMyId)},
                             "forced"));

    PointAt(service.Url(), cert.cert);
    {
        ServiceReveal w;
        w.UseClient(std::make_shared<engine::CurlWebClient>(engine::WebClientOptionsFromSettings()));
        ASSERT_TRUE(w.Reveal());
        const int winner = w.Int("WinnerId_hour");
        EXPECT_GE(winner, 1000000);
        EXPECT_NE(winner, kMyId);
        EXPECT_EQ(w.Label("RaffleWinnerTxt_hour"), Tr("raffle_winner_id") + "  " + std::to_string(winner));
        EXPECT_FALSE(w.DialogShown());
    }
    PointAt(forced.Url(), cert.cert);
    {
        ServiceReveal w;
        w.UseClient(std::make_shared<engine::CurlWebClient>(engine::WebClientOptionsFromSettings()));
        ASSERT_TRUE(w.Reveal());
        EXPECT_EQ(w.Label("RaffleWinnerTxt_hour"), Tr("raffle_winner_id") + "  " + std::to_string(kMyId));
        ASSERT_TRUE(w.DialogShown());
        EXPECT_EQ(w.Dialog()->DialogReason, "YouAreWinner");
        ASSERT_TRUE(w.Click("RaffleDialogBtn"));
        EXPECT_EQ(w.Int("totalMoney"), 1);
    }
    // The service is asked about the hour of the entry, 3 March at 14, and not about the time of
    // the reveal, 4 March at 9.
    EXPECT_TRUE(forced.LogShows("date=2021-03-03 hour=14 type=hour")) << forced.Log();
}

// The untrusted service is told to name this player. If the client accepted its answer, the win
// dialog would show and the checks below would fail.
TEST_F(RaffleServiceTest, ASilentServerAndAnUntrustedCertificateEndInInternetError) {
    fakes::SilentListener silent;
    fakes::WinnerServiceProcess service;
    ASSERT_TRUE(service.Start(dir, "a-secret-for-the-raffle-test",
                              {"--cert", cert.cert, "--key", cert.key, "--winner", std::to_string(kMyId)}));
    struct Case {
        std::string name, url, caFile, timeout;
    };
    // The silent case sets the timeout to 1 s, so the request has ended well before the 4.1 s are
    // over and nothing is left in flight.
    const std::vector<Case> cases = {
        {"silent", silent.Url(), cert.cert, "1"},
        {"untrusted", service.Url(), "", ""},
    };
    for (const Case& c : cases) {
        PointAt(c.url, c.caFile, c.timeout);
        ServiceReveal w;
        auto client = std::make_shared<engine::CurlWebClient>(engine::WebClientOptionsFromSettings());
        w.UseClient(client);
        engine::LogCapture log;
        // Forgets the writes recorded so far, so the check on winner keys sees just what opening
        // the screen and revealing wrote.
        w.store->writes.clear();
        ASSERT_TRUE(w.Reveal()) << c.name;
        EXPECT_EQ(w.Label("RaffleWinnerTxt_hour"), "Internet error") << c.name;
        EXPECT_TRUE(w.WinnerKeysWritten().empty()) << c.name;
        EXPECT_FALSE(w.DialogShown()) << c.name;
        EXPECT_EQ(client->InFlight(), 0) << c.name;
    }
}

}  // namespace
