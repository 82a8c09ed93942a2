/*
 * Keeps a short queue of stroke points and turns it, on each draw, into a three-coloured triangle
 * ribbon. Points come in singly or as one whole straight stroke; Render rebuilds the vertices from
 * them, sends them out once per material pass and then ages the queue, so points die out only as
 * the trail is drawn. The cap on the queue also bounds the fixed vertex array. SetProperties
 * supplies the widths, colours and material that the next draw uses.
 */
#include "toolkit/paint/KXScratchRender.h"

#include <algorithm>

#include "engine/math/Quaternion.h"
#include "engine/render/GL.h"
#include "engine/runtime/Time.h"

using engine::Color;
using engine::Vector2;
using engine::Vector3;

KXScratchRender::KXScratchRender()
    : mRotationMatrix(engine::Matrix4x4::Rotate(engine::Quaternion::Euler(0, 0, 90))) {
    mPaths.reserve(MaxIndex);
    mTempPoints.reserve(MaxIndex);
}

void KXScratchRender::SetProperties(std::shared_ptr<engine::Material> mat, float with, float forwardLength,
                                    const Color& bottomColor, const Color& topColor, const Color& midColor, float zvalue,
                                    float dieoutTime, float minWith) {
    mMaterial = std::move(mat);
    mScratchWith = with;
    mForwardLength = forwardLength;
    mBottomColor = bottomColor;
    mTopColor = topColor;
    mMidColor = midColor;
    mZValue = zvalue;
    mDieoutTime = dieoutTime;
    mMinWith = minWith;
}

void KXScratchRender::EmitEffect(bool on) {
    if (engine::ParticleSystem* effect = Effect.Get()) effect->emission.enabled = on;
}

void KXScratchRender::Clear() {
    mPaths.clear();
    mLastIndex = 0;
    EmitEffect(false);
}

// The front point is erased before the push, so the size never passes MaxIndex, which BuildRibbon
// relies on for its fixed vertex array. mLastIndex holds the count, not the index of the newest
// point.
void KXScratchRender::AddNewPoint(const Vector2& point) {
    if (static_cast<int>(mPaths.size()) >= MaxIndex) mPaths.erase(mPaths.begin());
    mPaths.push_back(point);
    mLastIndex = static_cast<int>(mPaths.size());
}

void KXScratchRender::AddScratch(const Vector2& star, const Vector2& end) {
    IsUsed = false;
    Clear();
    // Dividing by MaxIndex - 1 puts point 0 on star and point 11 on end. Clear has just emptied
    // the list, so the loop fills it without pushing a point out.
    for (int i = 0; i < MaxIndex; ++i)
        AddNewPoint(Vector2::Lerp(star, end, static_cast<float>(i) / (MaxIndex - 1)));
}

// Each side takes 3 + 6 * (n - 3) + 3 vertices: 12 points give 60 a side, 120 in all, within the
// 144 slots.
int KXScratchRender::BuildRibbon() {
    const int n = static_cast<int>(mPaths.size());
    if (n <= 2) return 0;
    const std::vector<Vector2>& P = mPaths;
    auto left = [this](const Vector2& direction) {
        const Vector3 turned = mRotationMatrix.MultiplyVector(Vector3(direction.x, direction.y, 0));
        return Vector2(turned.x, turned.y);
    };
    // mTempPoints[i] = L(i) for i = 1 .. n-2; R(i) = 2 P[i] - L(i).
    mTempPoints.assign(static_cast<std::size_t>(n), Vector2());
    for (int i = 1; i <= n - 2; ++i) {
        // This is half the ribbon's width. With mScratchWith 0.012, point 10 gets 0.01 and point 1
        // gets 0.001, unless mMinWith is larger. As i counts from the oldest point still held, a
        // point grows thinner when those before it die.
        const float h = std::max(static_cast<float>(i) / MaxIndex * mScratchWith, mMinWith);
        mTempPoints[static_cast<std::size_t>(i)] = P[i] + left((P[i + 1] - P[i]).Normalized()) * h;
    }
    const std::vector<Vector2>& L = mTempPoints;
    auto R = [&](int i) { return P[i] * 2.0f - L[i]; };
    const Vector2 T = P[n - 1] + (P[n - 1] - P[n - 2]).Normalized() * mForwardLength;
    const Color ends = mTopColor * 0.5f + mBottomColor * 0.5f;

    int k = 0;
    auto put = [&](const Vector2& p, const Color& c) { mVertexes[static_cast<std::size_t>(k++)] = {Vector3(p.x, p.y, mZValue), c}; };
    auto centre = [&](int i) { put(P[i], i == 0 ? ends : mMidColor); };
    put(P[0], ends), centre(1), put(L[1], mTopColor);
    // Two triangles fill each stretch between the centre line and the left edge; with 3 points the
    // loop is skipped and only the end triangles remain.
    for (int i = 1; i <= n - 3; ++i) {
        centre(i), centre(i + 1), put(L[i], mTopColor);
        put(L[i], mTopColor), put(L[i + 1], mTopColor), centre(i + 1);
    }
    centre(n - 2), put(T, ends), put(L[n - 2], mTopColor);
    centre(n - 2), put(T, ends), put(R(n - 2), mBottomColor);
    for (int i = 1; i <= n - 3; ++i) {
        centre(i), centre(i + 1), put(R(i), mBottomColor);
        put(R(i), mBottomColor), put(R(i + 1), mBottomColor), centre(i + 1);
    }
    put(P[0], ends), centre(1), put(R(1), mBottomColor);
    return k;
}

// At most one point dies per draw and the surplus time is dropped: with a limit of 0.02, a frame
// of 0.05 seconds removes one point, not two.
void KXScratchRender::Age() {
    mDieoutTimeRec += engine::Time::deltaTime();
    if (mDieoutTimeRec < mDieoutTime) return;
    mDieoutTimeRec = 0;
    if (!mPaths.empty()) mPaths.erase(mPaths.begin());
    mLastIndex = static_cast<int>(mPaths.size());
}

void KXScratchRender::Render() {
    if (!CanRender()) return;
    const int count = BuildRibbon();
    const int passes = mMaterial ? mMaterial->passCount() : 1;
    for (int pass = 0; pass < passes; ++pass) {
        engine::GL::PushMatrix();
        engine::GL::SetPass(mMaterial.get(), pass);
        engine::GL::LoadOrtho();
        engine::GL::Begin(engine::GL::TRIANGLES);
        for (int i = 0; i < count; ++i) {
            const Vertex& v = mVertexes[static_cast<std::size_t>(i)];
            engine::GL::Color(v.color);
            engine::GL::Vertex(v.position);
        }
        engine::GL::End();
        engine::GL::PopMatrix();
    }
    Age();
}
