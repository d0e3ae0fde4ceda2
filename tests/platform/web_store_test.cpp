// The web page's saved progress over a fake of the browser's storage: what survives a reload, what a
// full or refused storage does, and items that are not ours.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "platform/web/WebStore.h"

namespace {
using vozi::platform::BrowserStorage;
using vozi::platform::WebStore;

// The browser's items, shared between "page visits" like the real storage.
struct FakeStorage : BrowserStorage {
    // Held by shared pointer so that the items can outlive the store that owns this fake. Visit
    // replaces this fresh map with the caller's.
    std::shared_ptr<std::map<std::string, std::string>> items =
        std::make_shared<std::map<std::string, std::string>>();
    bool readable = true;
    // Ok lets writes through. Another value is returned from each Write, which then leaves the
    // items as they were.
    Result refuseWith = Result::Ok;
    int writes = 0;

    // Names are handed over with their prefix still on, and only those that begin with it: for
    // "vozi." the item "other.e" is left out. When reading is refused, out is not touched.
    bool ReadAll(const std::string& prefix, std::map<std::string, std::string>& out,
                 std::string& why) override {
        if (!readable) {
            why = "SecurityError: access denied";
            return false;
        }
        for (const auto& [k, v] : *items)
            if (k.rfind(prefix, 0) == 0) out[k] = v;
        return true;
    }
    Result Write(const std::string& name, const std::string& value, std::string& why) override {
        // Counted before the refusal check, so refused attempts count too and a test can tell
        // whether the store tried at all.
        ++writes;
        if (refuseWith != Result::Ok) {
            why = refuseWith == Result::Full ? "QuotaExceededError: full" : "SecurityError: denied";
            return refuseWith;
        }
        (*items)[name] = value;
        return Result::Ok;
    }
};

// Opens a store over the given items, as a new page visit would. The store takes ownership of the
// fake, so the pointer passed back through raw is borrowed and must not be used after the store is
// gone. It has to be taken before the move, which leaves fake null.
std::shared_ptr<WebStore> Visit(const std::shared_ptr<std::map<std::string, std::string>>& items,
                                FakeStorage** raw = nullptr) {
    auto fake = std::make_unique<FakeStorage>();
    fake->items = items;
    if (raw) *raw = fake.get();
    return WebStore::Open(std::move(fake));
}

TEST(WebStoreTest, EveryWriteIsInTheBrowserAndTheNextVisitReadsIt) {
    auto items = std::make_shared<std::map<std::string, std::string>>();
    {
        // This store is destroyed at the end of the block, so the second visit can learn the
        // values only from the shared items.
        auto store = Visit(items);
        ASSERT_TRUE(store);
        store->SetInt("energyNum", 8);
        store->SetInt("zombiesNum", -3);
        store->SetString("lastGetEnergyTs", "1798169816");
        // The value holds a colon, which also separates the type letter from the value, and a line
        // break. Both must come back unchanged.
        store->SetString("odd", "a:b\nc");
        // Written at once, not when the page goes away.
        EXPECT_EQ((*items)["vozi.energyNum"], "i:8");
        EXPECT_EQ((*items)["vozi.lastGetEnergyTs"], "s:1798169816");
    }
    auto again = Visit(items);
    ASSERT_TRUE(again);
    // The default differs from the stored 8, so a lost key would show as 9.
    EXPECT_EQ(again->GetInt("energyNum", 9), 8);
    EXPECT_EQ(again->GetInt("zombiesNum"), -3);
    EXPECT_EQ(again->GetString("lastGetEnergyTs"), "1798169816");
    EXPECT_EQ(again->GetString("odd"), "a:b\nc");
    // A key read with the other type gives the default, as in the desktop's store.
    EXPECT_EQ(again->GetString("energyNum", "none"), "none");
    EXPECT_EQ(again->GetInt("lastGetEnergyTs", 5), 5);
    EXPECT_TRUE(again->HasKey("energyNum"));
    EXPECT_FALSE(again->HasKey("levelNum"));
}

TEST(WebStoreTest, ItemsThatAreNotOursReadAsMissingAndStayUntouched) {
    auto items = std::make_shared<std::map<std::string, std::string>>();
    // In order: no digits after the type letter, trailing text after the number, a number too
    // large for a 32-bit int, no type letter, and a well-formed value under a foreign prefix.
    const std::map<std::string, std::string> cases = {{"vozi.a", "i:"},
                                                      {"vozi.b", "i:12x"},
                                                      {"vozi.c", "i:99999999999"},
                                                      {"vozi.d", "12"},
                                                      {"other.e", "i:1"}};
    *items = cases;
    // Capturing starts before the store is opened, so that lines logged while it reads the items
    // are caught as well.
    engine::LogCapture log;
    auto store = Visit(items);
    ASSERT_TRUE(store);
    for (const char* key : {"a", "b", "c", "d", "e"}) {
        EXPECT_FALSE(store->HasKey(key)) << key;
        EXPECT_EQ(store->GetInt(key, 7), 7) << key;
    }
    EXPECT_TRUE(log.Contains("is not one of ours"));
    // Comparing the whole map shows that the unreadable items were neither deleted nor overwritten
    // with defaults, and that nothing was added.
    EXPECT_EQ(*items, cases);
}

TEST(WebStoreTest, AStorageThatCannotBeReadGivesNoStoreAndSaysWhy) {
    auto fake = std::make_unique<FakeStorage>();
    fake->readable = false;
    engine::LogCapture log;
    // A null store is how the caller learns that reading failed; the reason given by the storage
    // goes to the log.
    EXPECT_EQ(WebStore::Open(std::move(fake)), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("SecurityError"), std::string::npos);
}

TEST(WebStoreTest, AFullOrRefusedStorageKeepsTheRunGoingInMemoryAndCatchesUpOnALaterFrame) {
    for (auto refusal : {BrowserStorage::Result::Full, BrowserStorage::Result::Refused}) {
        auto items = std::make_shared<std::map<std::string, std::string>>();
        FakeStorage* fake = nullptr;
        auto store = Visit(items, &fake);
        ASSERT_TRUE(store);
        // Written while the storage still accepts, which puts "i:2" in the browser as the old
        // value to compare with during the refusals.
        store->SetInt("levelNum", 2);
        engine::LogCapture log;
        fake->refuseWith = refusal;
        store->SetInt("levelNum", 3);
        store->SetInt("energyNum", 7);
        store->SetString("note", "kept");
        // One line for the whole run of refusals; the game reads what it wrote.
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(store->GetInt("levelNum"), 3);
        EXPECT_EQ(store->GetInt("energyNum"), 7);
        EXPECT_EQ(store->GetString("note"), "kept");
        // Memory and browser now differ: the game reads 3 while the browser still holds 2, which
        // is what a reload at this point would find.
        EXPECT_EQ((*items)["vozi.levelNum"], "i:2");

        // The reason is non-empty for as long as some value is waiting to be written, and empty
        // again once the retry succeeds.
        EXPECT_NE(store->NotSavedReason(), "");
        store->RetryPending();  // a frame while the storage is still full: nothing changes
        EXPECT_EQ((*items)["vozi.levelNum"], "i:2");
        // A failed retry belongs to the same run of refusals, so it adds no second line. Otherwise
        // a full storage would log on each frame.
        EXPECT_EQ(log.Lines().size(), 1u);

        // Room again: the next frame writes everything the storage refused.
        fake->refuseWith = BrowserStorage::Result::Ok;
        store->RetryPending();
        EXPECT_EQ((*items)["vozi.levelNum"], "i:3");
        EXPECT_EQ((*items)["vozi.energyNum"], "i:7");
        EXPECT_EQ((*items)["vozi.note"], "s:kept");
        EXPECT_EQ(store->NotSavedReason(), "");
        EXPECT_TRUE(log.Contains("takes writes again"));
        // The count is taken after the catch-up, so an unchanged count proves that an idle retry
        // does not touch the storage.
        const int writes = fake->writes;
        store->RetryPending();  // nothing left to offer
        EXPECT_EQ(fake->writes, writes);
        store->SetInt("zombiesNum", 5);
        // After recovery a set reaches the browser directly again, without waiting for
        // RetryPending.
        EXPECT_EQ((*items)["vozi.zombiesNum"], "i:5");
    }
}

}  // namespace
