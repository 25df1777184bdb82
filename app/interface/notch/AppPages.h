#pragma once
#include "miniapps/AppID.h"
#include "ui/View.h"

#include <memory>

class Hub;
class NotchModel;
struct Handoffs;

// What a mini-app's page is built from: the model, the hub with every store, the shell's hand-offs.
// It lives only while the page is built: a page copies what its callbacks keep (a store's shared
// pointer, held weakly by the callback; a hand-off's function).
struct PageContext {
    const std::shared_ptr<NotchModel>& model;
    Hub& hub;
    const Handoffs& handoffs;
};

// One row of the page table: what the notch shows for a mini-app. The root view builds the page from
// it, the tab strip reads the badge and the collapsed notch asks whether the app runs in the ears.
struct AppPage {
    // The page in the open notch's page area (508 × 190 points).
    qui::View (*page)(const PageContext&) = nullptr;
    // The number on the tab (none below 1); absent: no badge.
    int (*badge)(const Hub&) = nullptr;
    // While true, the collapsed notch shows its ears for this app (as it does while music plays);
    // absent: never.
    bool (*inEars)(const Hub&) = nullptr;
};

// The row of `id`; none for a mini-app without a page yet, which then shows an empty page, no badge
// and no ears. A mini-app joins with one row in AppPages.cpp.
const AppPage* appPage(AppID id);
