#include <engine/prefs/Prefs.h>
#include <engine/signals/Signals.h>
#include <engine/time/Time.h>
#include <game/Bootstrap.h>
#include <game/GameManager.h>
#include <game/GameSetup.h>
#include <game/LoadingScreen.h>
#include <game/LoadingSignal.h>
#include <game/PrefKeys.h>
#include <game/ProductAnalyticsClient.h>
#include <game/TamskAnalytics.h>

namespace game {

void Bootstrap::Start() {
    engine::Time::SetTargetFrameRate(kTargetFrameRate);
    ProductAnalyticsClient& analytics = ProductAnalyticsClient::SharedInstance();
    analytics.SetLogging(true);
    analytics.Initialize(GameSetup::Analytics());
    if (loadingScreen != nullptr) {
        loadingScreen->Init();
    }
    engine::Signals::Get<LoadingSignal>().Dispatch(true);

    // The first use creates the game-wide object, which reads the game data and the profile. Without game
    // data it has reported the fault and asked the program to stop: nothing is loaded and nothing is sent.
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr || !manager->HasGameData()) {
        return;
    }
    if (GameSetup::Options().insideEditor || engine::Prefs::HasKey(PrefKeys::RaceTutorial)) {
        manager->LoadLevelSelect();
        return;
    }
    TamskAnalytics::TutorialFunnel("Tutorial Started");
    manager->LoadTutorial();
}

} // namespace game
