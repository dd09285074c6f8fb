#pragma once

#include <memory>
#include <utility>

namespace engine {
class Node;
class RenderTexture;
}  // namespace engine

// What the player has chosen and earned during a run. Setters do no checking and have no side effects;
// saving is always an explicit KivoLocalManager::onWriteLocal by the caller.
class KivoData {
public:
    static KivoData* getInstance();

    // Flags and coins.
    bool getFirstHome() const { return m_firstHome; }
    void setFirstHome(bool value) { m_firstHome = value; }
    bool getIsCommon() const { return m_isCommon; }
    void setIsCommon(bool value) { m_isCommon = value; }
    int getCoinNum() const { return m_coinNum; }
    void setCoinNum(int value) { m_coinNum = value; }
    // Care-step choices.
    int getShaBu() const { return m_shaBu; }
    void setShaBu(int value) { m_shaBu = value; }
    int getQiuPai() const { return m_qiuPai; }
    void setQiuPai(int value) { m_qiuPai = value; }
    int getToolType() const { return m_toolType; }
    void setToolType(int value) { m_toolType = value; }
    int getXiMianNai() const { return m_xiMianNai; }
    void setXiMianNai(int value) { m_xiMianNai = value; }
    // Makeup choices.
    int getMeiMao1() const { return m_meiMao1; }
    void setMeiMao1(int value) { m_meiMao1 = value; }
    int getJieMao1() const { return m_jieMao1; }
    void setJieMao1(int value) { m_jieMao1 = value; }
    int getYanYing() const { return m_yanYing; }
    void setYanYing(int value) { m_yanYing = value; }
    int getYanXian() const { return m_yanXian; }
    void setYanXian(int value) { m_yanXian = value; }
    int getTongKong() const { return m_tongKong; }
    void setTongKong(int value) { m_tongKong = value; }
    int getSaiHong() const { return m_saiHong; }
    void setSaiHong(int value) { m_saiHong = value; }
    int getKouHong() const { return m_kouHong; }
    void setKouHong(int value) { m_kouHong = value; }
    // Dress choices.
    int getTouFa() const { return m_touFa; }
    void setTouFa(int value) { m_touFa = value; }
    int getTouShi() const { return m_touShi; }
    void setTouShi(int value) { m_touShi = value; }
    int getYiFu() const { return m_yiFu; }
    void setYiFu(int value) { m_yiFu = value; }
    int getShangYi() const { return m_shangYi; }
    void setShangYi(int value) { m_shangYi = value; }
    int getXiaYi() const { return m_xiaYi; }
    void setXiaYi(int value) { m_xiaYi = value; }
    int getWaZi() const { return m_waZi; }
    void setWaZi(int value) { m_waZi = value; }
    int getShoe() const { return m_shoe; }
    void setShoe(int value) { m_shoe = value; }
    int getXiangLian() const { return m_xiangLian; }
    void setXiangLian(int value) { m_xiangLian = value; }
    int getErHuan() const { return m_erHuan; }
    void setErHuan(int value) { m_erHuan = value; }
    int getShouChi() const { return m_shouChi; }
    void setShouChi(int value) { m_shouChi = value; }
    // Ads and rewarded videos.
    bool getBannerVisible() const { return m_bannerVisible; }
    void setBannerVisible(bool value) { m_bannerVisible = value; }
    int getRewardVideoStepNum() const { return m_rewardVideoStepNum; }
    void setRewardVideoStepNum(int value) { m_rewardVideoStepNum = value; }
    bool getRewardVideoSuccess() const { return m_rewardVideoSuccess; }
    void setRewardVideoSuccess(bool value) { m_rewardVideoSuccess = value; }

    // The made-up face; shared with the views that show it. The step that makes a new one drops the old.
    std::shared_ptr<engine::RenderTexture> getSaveFace() const { return m_saveFace; }
    void setSaveFace(std::shared_ptr<engine::RenderTexture> face) { m_saveFace = std::move(face); }
    // The lock node whose unlocking by video is pending; not owned, null once the node is gone.
    engine::Node* getOpenLock() const;
    void setOpenLock(engine::Node* lock);

private:
    // Flags and coins.
    bool m_firstHome = false;
    bool m_isCommon = false;
    int m_coinNum = 0;
    // Care-step choices.
    int m_shaBu = 0;
    int m_qiuPai = 0;
    int m_toolType = 0;
    int m_xiMianNai = 0;
    // Makeup choices.
    int m_meiMao1 = 1;
    int m_jieMao1 = 1;
    int m_yanYing = 1;
    int m_yanXian = 1;
    int m_tongKong = 1;
    int m_saiHong = 1;
    int m_kouHong = 3;
    // Dress choices.
    int m_touFa = 1;
    int m_touShi = 0;
    int m_yiFu = 3;
    int m_shangYi = 1;
    int m_xiaYi = 1;
    int m_waZi = 0;
    int m_shoe = 1;
    int m_xiangLian = 0;
    int m_erHuan = 0;
    int m_shouChi = 0;
    // Ads and rewarded videos.
    bool m_bannerVisible = false;
    int m_rewardVideoStepNum = 0;
    bool m_rewardVideoSuccess = false;
    std::shared_ptr<engine::RenderTexture> m_saveFace;
    std::weak_ptr<engine::Node> m_openLock;
};
