#include "boutique/BoutiqueBindings.h"

#include "boutique/model/DecorationData.h"
#include "boutique/model/GameDataManager.h"
#include "boutique/model/MannequinData.h"
#include "boutique/model/MovableDecorationData.h"
#include "engine/lua/ClassList.h"

void AddBoutiqueClasses(engine::lua::ClassList& classes) {
    classes.Add<DecorationData>("DecorationData")
        .Add<MovableDecorationData>("MovableDecorationData")
        .Add<MannequinData>("MannequinData")
        .Add<GameDataManager>("GameDataManager");
}

// The saved game model has no components; the shop-floor components are registered here as they come.
void RegisterBoutiqueTypes() {
    static const bool registered = [] { return true; }();
    (void)registered;
}
