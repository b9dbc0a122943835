/*
 * Starts the advertising service from the stored consent answer and the component's configured
 * fields, then serves requests for advertisements. Start-up runs once per component and does
 * nothing if the service is already initialized, so a later component can start it if consent was
 * still unanswered before. ShowAds is static and needs no component, only the program-wide
 * counters and the shared service.
 */
#include "game/levels/Advertising.h"

#include "engine/ads/AdService.h"
#include "engine/ads/HouseAds.h"
#include "engine/log/Log.h"
#include "engine/scene/Registry.h"
#include "engine/store/StoreModule.h"
#include "game/levels/StartupScenes.h"

namespace {
// Advertisements shown since the program started.
struct ShownAds {
    static constexpr ink::Lifetime lifetime = ink::Lifetime::Program;
    int count = 0;
};
int& gShown() { return ink::session().part<ShownAds>().count; }
}  // namespace

INK_COMPONENT(Advertising) {
    c.field("appKey", &Advertising::appKey);
    c.field("houseAdInterval", &Advertising::houseAdInterval).range(0, 86400);
    c.field("houseAdClosableAfter", &Advertising::houseAdClosableAfter).range(0, 60);
    c.field("housePanels", &Advertising::housePanels);
}

void Advertising::onFirstRun() {
    ink::AdService* service = ink::ads();
    if (!service || service->initialized()) return;
    const int consent = ink::settings().getInt("result_gdpr", 0);
    if (consent == 0) {
        ink::log::info("no answer to the consent question yet: no advertisements");
        return;
    }
    // Only the house service takes these settings; any other goes straight to initialization.
    if (auto* house = dynamic_cast<ink::HouseAds*>(service)) {
        // Starts from the current options, so an empty housePanels keeps the list already there.
        ink::HouseAdsOptions options = house->options();
        options.minSecondsBetween = houseAdInterval;
        options.closableAfter = houseAdClosableAfter;
        if (!housePanels.empty()) options.panels = housePanels;
        house->configure(std::move(options));
    }
    service->disableLocationCheck();
    ink::AdStart start;
    start.appKey = appKey;
    // Any non-zero answer starts the service, but only kAccepted makes it personalised.
    start.personalised = consent == GdprConsent::kAccepted;
    service->initialize(start);
}

void Advertising::ShowAds() {
    // Counted before the service is checked, so requests that show nothing count too.
    ++gShown();
    ink::AdService* service = ink::ads();
    // Without a started service (no consent answer yet, a headless run)
    // nothing is shown; the spacing starts again all the same.
    if (service && service->initialized()) {
        if (service->isLoaded(ink::AdKind::Video))
            service->show(ink::AdKind::Video);
        else if (service->isLoaded(ink::AdKind::Interstitial))
            service->show(ink::AdKind::Interstitial);
        else
            service->show(ink::AdKind::Video);
    }
    countSession = 0;
    if (service && service->initialized()) {
        // With automatic caching off, the next video is requested here, once per call.
        service->setAutoCache(ink::AdKind::Video, false);
        service->cache(ink::AdKind::Video);
    }
}

int Advertising::shownCount() { return gShown(); }
