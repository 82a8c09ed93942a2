#pragma once
// Puts the promotion client behind the core's hooks; the app calls it once at start.
void InstallPromotionHooks();
