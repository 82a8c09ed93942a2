/*
 * Binds the boutique's C++ classes to string names in two separate places: a Lua class list
 * supplied by the caller, and the engine's component registry. The two functions share no state
 * and neither calls the other, so a class needed in both must be added to both. The sets differ on
 * purpose of use: the data classes go only into the Lua list, while some components go only into
 * the registry.
 */
#include "boutique/BoutiqueBindings.h"

#include "boutique/decoration/Collider2DPoints.h"
#include "boutique/decoration/CustomScrollRect.h"
#include "boutique/decoration/Decoration.h"
#include "boutique/decoration/DecorationTool.h"
#include "boutique/decoration/DragScrollRect.h"
#include "boutique/decoration/InteractionCollider2D.h"
#include "boutique/decoration/MovableDecoration.h"
#include "boutique/dress/P003Scene.h"
#include "boutique/story/StoryGuest.h"
#include "boutique/scene/P001Scene.h"
#include "boutique/model/DecorationData.h"
#include "boutique/model/GameDataManager.h"
#include "boutique/model/MannequinData.h"
#include "boutique/model/MovableDecorationData.h"
#include "boutique/shopfloor/Coin.h"
#include "boutique/shopfloor/CoinTab.h"
#include "boutique/shopfloor/Mannequin.h"
#include "boutique/skeleton/SkeletonAttachmentChange.h"
#include "boutique/skeleton/SkeletonAttachmentChange2.h"
#include "boutique/skeleton/SkeletonClothRender.h"
#include "boutique/shopfloor/NormalGuest.h"
#include "boutique/shopfloor/PackBag.h"
#include "engine/lua/ClassList.h"
#include "engine/scene/ComponentRegistry.h"

// Appends to the caller's list on every call, with no guard against repetition such as
// RegisterBoutiqueTypes has. The chained calls rely on Add returning an object that accepts
// another Add.
void AddBoutiqueClasses(engine::lua::ClassList& classes) {
    // These four have no entry in RegisterBoutiqueTypes; the other classes added below do.
    classes.Add<DecorationData>("DecorationData")
        .Add<MovableDecorationData>("MovableDecorationData")
        .Add<MannequinData>("MannequinData")
        .Add<GameDataManager>("GameDataManager");
    // decorations and the shop floor
    classes.Add<Decoration>("Decoration")
        .Add<DecorationTool>("DecorationTool")
        .Add<CustomScrollRect>("CustomScrollRect")
        .Add<MovableDecoration>("MovableDecoration")
        .Add<P001Scene>("P001Scene");
    // customers
    classes.Add<NormalGuest>("NormalGuest");
    // Skeleton dressing
    classes.Add<SkeletonClothRender>("SkeletonClothRender");
    // The story guest and the dress-up scene
    classes.Add<StoryGuest>("StoryGuest").Add<P003Scene>("P003Scene");
    // coins
    classes.Add<Coin>("Coin").Add<CoinTab>("CoinTab").Add<Mannequin>("Mannequin");
}

// Can be called repeatedly: the registrations run on the first call and later calls do nothing.
void RegisterBoutiqueTypes() {
    // The initialiser of a function-local static runs once, even when several threads arrive
    // together, so the lambda serves as a one-time block. If a registration threw, the static
    // would stay uninitialised and the next call would start again from the first entry.
    static const bool registered = [] {
        engine::ComponentRegistry::Register<Decoration>("Decoration");
        engine::ComponentRegistry::Register<DecorationTool>("DecorationTool");
        // Registered here but not added to the Lua list, as are InteractionCollider2D,
        // DragScrollRect, PackBag and both SkeletonAttachmentChange classes.
        engine::ComponentRegistry::Register<Collider2DPoints>("Collider2DPoints");
        engine::ComponentRegistry::Register<InteractionCollider2D>("InteractionCollider2D");
        engine::ComponentRegistry::Register<CustomScrollRect>("CustomScrollRect");
        engine::ComponentRegistry::Register<DragScrollRect>("DragScrollRect");
        engine::ComponentRegistry::Register<MovableDecoration>("MovableDecoration");
        engine::ComponentRegistry::Register<P001Scene>("P001Scene");
        // customers
        engine::ComponentRegistry::Register<NormalGuest>("NormalGuest");
        engine::ComponentRegistry::Register<PackBag>("PackBag");
        // Skeleton dressing
        engine::ComponentRegistry::Register<SkeletonAttachmentChange>("SkeletonAttachmentChange");
        engine::ComponentRegistry::Register<SkeletonAttachmentChange2>("SkeletonAttachmentChange2");
        engine::ComponentRegistry::Register<SkeletonClothRender>("SkeletonClothRender");
        // The story guest and the dress-up scene
        engine::ComponentRegistry::Register<StoryGuest>("StoryGuest");
        engine::ComponentRegistry::Register<P003Scene>("P003Scene");
        // coins
        engine::ComponentRegistry::Register<Coin>("Coin");
        engine::ComponentRegistry::Register<CoinTab>("CoinTab");
        engine::ComponentRegistry::Register<Mannequin>("Mannequin");
        // The value carries no result; it only gives the static something to hold.
        return true;
    }();
    (void)registered;
}
