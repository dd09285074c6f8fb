#pragma once

#include <memory>

namespace engine {
class Node;
class RenderTexture;
}  // namespace engine

// What the player has chosen and earned during a run. Setters do no checking and have no side effects;
// saving is always an explicit KivoLocalManager::onWriteLocal by the caller.
class KivoData {
public:
    static KivoData* getInstance();
    virtual ~KivoData() = default;

#define KIVO_FIELD(Type, Name, Default)                      \
public:                                                      \
    virtual Type get##Name() const { return m_##Name; }      \
    virtual void set##Name(Type value) { m_##Name = value; } \
                                                             \
private:                                                     \
    Type m_##Name = Default;

    // Flags and coins.
    KIVO_FIELD(bool, FirstHome, false)
    KIVO_FIELD(bool, IsCommon, false)
    KIVO_FIELD(int, CoinNum, 0)
    // Care-step choices.
    KIVO_FIELD(int, ShaBu, 0)
    KIVO_FIELD(int, QiuPai, 0)
    KIVO_FIELD(int, ToolType, 0)
    KIVO_FIELD(int, XiMianNai, 0)
    // Makeup choices.
    KIVO_FIELD(int, MeiMao1, 1)
    KIVO_FIELD(int, JieMao1, 1)
    KIVO_FIELD(int, YanYing, 1)
    KIVO_FIELD(int, YanXian, 1)
    KIVO_FIELD(int, TongKong, 1)
    KIVO_FIELD(int, SaiHong, 1)
    KIVO_FIELD(int, KouHong, 3)
    // Dress choices.
    KIVO_FIELD(int, TouFa, 1)
    KIVO_FIELD(int, TouShi, 0)
    KIVO_FIELD(int, YiFu, 3)
    KIVO_FIELD(int, ShangYi, 1)
    KIVO_FIELD(int, XiaYi, 1)
    KIVO_FIELD(int, WaZi, 0)
    KIVO_FIELD(int, Shoe, 1)
    KIVO_FIELD(int, XiangLian, 0)
    KIVO_FIELD(int, ErHuan, 0)
    KIVO_FIELD(int, ShouChi, 0)
    // Ads and rewarded videos.
    KIVO_FIELD(bool, BannerVisible, false)
    KIVO_FIELD(int, RewardVideoStepNum, 0)
    KIVO_FIELD(bool, RewardVideoSuccess, false)

#undef KIVO_FIELD

public:
    // The made-up face; shared with the views that show it. The step that makes a new one drops the old.
    virtual std::shared_ptr<engine::RenderTexture> getSaveFace() const { return m_saveFace; }
    virtual void setSaveFace(std::shared_ptr<engine::RenderTexture> face) { m_saveFace = std::move(face); }
    // The lock node whose unlocking by video is pending; not owned, null once the node is gone.
    virtual engine::Node* getOpenLock() const;
    virtual void setOpenLock(engine::Node* lock);

private:
    std::shared_ptr<engine::RenderTexture> m_saveFace;
    std::weak_ptr<engine::Node> m_openLock;
};
