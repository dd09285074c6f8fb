#pragma once

#include <string>

#include "engine/base/Vec2.h"
#include "game/ui/KivoDropView.h"

class KivoListIconView;

// The base of the character views: puts chosen items on the girl and carries the made-up face.
//
// Each applier reads its item number from KivoData and replaces the pictures of its target nodes
// (found by name under the UI node, else under the UI background node). Given a list icon, it first
// flies a copy of the icon onto the girl and applies on landing, reading the number again then, so a
// landing always shows the choice stored last.
class SaveFaceView : public KivoDropView {
public:
    KIVO_CREATE_FUNC(SaveFaceView)

    // How long a tapped icon flies to the girl, spinning twice.
    static constexpr float kFlightSeconds = 0.6f;

    // Renders the made-up face into a new snapshot kept in KivoData, replacing the old one.
    virtual void onSaveFace();
    // Puts the snapshot, when there is one, on this view's girl in place of the layout's face.
    void addSaveFace();
    // Flies a copy of `icon` from world point `start` to `target`; on landing the applier named
    // `kind` runs (with the sparkle) and the copy goes.
    void addListIcon(engine::Node* target, KivoListIconView* icon, const engine::Vec2& start,
                     const std::string& kind);
    // Runs the applier with that kind name ("dressup_yifu", ...); false when there is none.
    bool onApplyKind(const std::string& kind, bool effect);

    void addScaldShaBu(bool effect, KivoListIconView* icon, const engine::Vec2& start);
    void addScaldQiuPai(bool effect, KivoListIconView* icon, const engine::Vec2& start);
    void addMakeUpYanJing(bool effect, KivoListIconView* icon, const engine::Vec2& start);
    void addMakeUpTouFa(bool effect, KivoListIconView* icon, const engine::Vec2& start);
    void addMakeUpErHuan(bool effect, KivoListIconView* icon, const engine::Vec2& start);
    void addMakeUpTouShi(bool effect, KivoListIconView* icon, const engine::Vec2& start);
    void addDressUpTouFa(bool effect, KivoListIconView* icon, const engine::Vec2& start);
    void addDressUpTouShi(bool effect, KivoListIconView* icon, const engine::Vec2& start);
    void addDressUpYiFu(bool effect, KivoListIconView* icon, const engine::Vec2& start);
    void addDressUpShangYi(bool effect, KivoListIconView* icon, const engine::Vec2& start);
    void addDressUpXiaYi(bool effect, KivoListIconView* icon, const engine::Vec2& start);
    void addDressUpWaZi(bool effect, KivoListIconView* icon, const engine::Vec2& start);
    void addDressUpXieZi(bool effect, KivoListIconView* icon, const engine::Vec2& start);
    void addDressUpXiangLian(bool effect, KivoListIconView* icon, const engine::Vec2& start);
    void addDressUpErHuan(bool effect, KivoListIconView* icon, const engine::Vec2& start);
    void addDressUpShouChi(bool effect, KivoListIconView* icon, const engine::Vec2& start);

    // Dress-up's saved outfit on this view's girl, each piece at once and quietly, in the order that
    // leaves dress or top and bottom as stored: hair, head ornament, necklace, shoes, socks,
    // earrings, hand-held item, dress, bottom, top.
    void addDressUpLook();
    // The girl blinks for ever: her closed eyes "girl/biyan" show for 0.1 s every 2.1 s.
    void onEye();

    static constexpr float kEyeOpenSeconds = 2.0f;
    static constexpr float kEyeClosedSeconds = 0.1f;

    // A node by its '/'-separated names under the UI node, else under the UI background node.
    engine::Node* findTarget(const std::string& path) const;

private:
    // The pattern of the simple appliers: fly, or empty the target and put picture prefix + N in it.
    void applyOne(const char* kind, const char* target, const char* prefix, int number, bool centred,
                  bool effect, KivoListIconView* icon, const engine::Vec2& start);
    // Empties the makeup or dress-up hair and its back piece, which hair 1 does not have.
    void applyHair(const char* kind, const char* front, const char* back, const char* prefix, bool effect,
                   KivoListIconView* icon, const engine::Vec2& start);
};
