#include "boutique/BoutiqueBindings.h"

#include "boutique/model/DecorationData.h"
#include "boutique/model/GameDataManager.h"
#include "boutique/model/MannequinData.h"
#include "boutique/model/MovableDecorationData.h"
#include "engine/lua/ClassList.h"
// Skeleton dressing
#include "boutique/skeleton/SkeletonAttachmentChange.h"
#include "boutique/skeleton/SkeletonAttachmentChange2.h"
#include "boutique/skeleton/SkeletonClothRender.h"
#include "engine/scene/ComponentRegistry.h"

void AddBoutiqueClasses(engine::lua::ClassList& classes) {
    classes.Add<DecorationData>("DecorationData")
        .Add<MovableDecorationData>("MovableDecorationData")
        .Add<MannequinData>("MannequinData")
        .Add<GameDataManager>("GameDataManager");
    // Skeleton dressing
    classes.Add<SkeletonClothRender>("SkeletonClothRender");
}

// The saved game model has no components; the shop-floor components are registered here as they come.
void RegisterBoutiqueTypes() {
    static const bool registered = [] {
        // Skeleton dressing
        engine::ComponentRegistry::Register<SkeletonAttachmentChange>("SkeletonAttachmentChange");
        engine::ComponentRegistry::Register<SkeletonAttachmentChange2>("SkeletonAttachmentChange2");
        engine::ComponentRegistry::Register<SkeletonClothRender>("SkeletonClothRender");
        return true;
    }();
    (void)registered;
}
