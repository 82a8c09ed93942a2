// Skin changes of UI skeleton graphics.
#include "core/services/Extensions.h"
#include "engine/skeleton/SkeletonGraphic.h"

// Resets the slots after the switch so that attachments of the old skin do not linger, then
// reapplies the animation state, whose slot changes the reset undid. World transforms must be
// current before the mesh is rebuilt.
void Extensions::ChangeSkin(engine::skeleton::SkeletonGraphic* graphic, const std::string& skinName) {
    if (!graphic) throw engine::NullReferenceError("ChangeSkin: the skeleton graphic is missing");
    engine::skeleton::Skeleton* skeleton = graphic->skeleton();
    if (!skeleton) throw engine::NullReferenceError("ChangeSkin: the skeleton graphic has no skeleton");
    skeleton->SetSkin(skinName);
    skeleton->SetSlotsToSetupPose();
    if (auto* state = graphic->state()) state->Apply(*skeleton);
    skeleton->UpdateWorldTransform();
    graphic->SetVerticesDirty();
    graphic->RebuildIfDirty();
}
