/*
 * Fills the core's promotion hooks with small lambdas that find the client at each call, not at
 * install time.
 */
#include "shell/promotion/PromotionInstall.h"

#include "core/services/PromotionHooks.h"
#include "shell/promotion/PromoteManager.h"
#include "shell/promotion/PromoteUIManager.h"

void InstallPromotionHooks() {
    using MoreGame::PromoteManager;
    PromotionHooks::isMoreGameEnabled = [] {
        PromoteManager* client = PromoteManager::Instance();
        // Without a client the answer is false, and doInit below does nothing.
        return client && client->isMoreGameEnabled();
    };
    PromotionHooks::doInit = [] {
        if (PromoteManager* client = PromoteManager::Instance()) client->DoInit();
    };
    PromotionHooks::setPromoteLogEnabled = [](bool on) { PromoteManager::isPromoteLogEnabled = on; };
    PromotionHooks::initCallback = [] { PromoteUIManager::InitCallback(); };
}
