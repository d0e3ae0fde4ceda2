#pragma once
// The raffle's winner client: one form POST per reveal of an hourly or daily draw, its answer
// stored in saved progress for the draw item to show. Fire-and-forget: the caller reads the result
// from saved progress later.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace vozi {

class HttpManager : public engine::Behaviour {
public:
    static engine::Ref<HttpManager> instance;  // the live client of the scene
    static constexpr const char* kPath = "/dev/free_gift/ruzivo_get_winner";

    void Awake() override;
    void OnDestroy() override;

    // Posts date, hour and type and stores the answer under "WinnerId_" + type. Returns at once.
    // A reply that names no winner (the draw has not ended on the service's clock, or no id)
    // stores nothing and calls `onNoWinner`, so the caller can keep the player's entries.
    void GetWinner(const std::string& dateStr, int hourStr, const std::string& type,
                   std::function<void()> onNoWinner = {});
    // A fixed request for the hourly draw of hour 2 on 2019-10-11.
    void GetTheWinner();

    // The request URL from the setting "winnerServiceHost", or empty (with `why`) when the setting
    // names no usable service: empty, not https, or a placeholder under a reserved example domain.
    static std::string EndpointFromSettings(std::string& why);

    std::string TypeName() const override { return "HttpManager"; }

private:
    void PostGetWinner(const std::string& url, const std::vector<std::pair<std::string, std::string>>& form,
                       const std::string& askedType, std::function<void()> onNoWinner);
};

}  // namespace vozi
