#pragma once

#include <memory>

#include "engine/scene/Layer.h"
#include "game/core/KivoScene.h"
#include "game/core/KivoStepBar.h"

namespace engine {
class Event;
class ImageButton;
class Menu;
class Touch;
}  // namespace engine

class MiniGameView;
class MoreGamesBtnView;

// The root layer of the navigation button bar: a settings button in the top-left corner that fans
// out a column (home, collection, music, save, host panel, map, more games, mini games), and the
// next and last buttons in the top-right corner that end a step.
class KivoButtonLayer : public engine::Layer, public KivoStepBar::Bar {
public:
    static KivoButtonLayer* getInstance();
    ~KivoButtonLayer() override;

    bool init() override;

    // Builds the bar; runs once, from init().
    void onRun();
    // Adapts the bar to the screen the scene manager is switching to.
    void changeScene();

    // Button handlers. A null sender is a call from code: onSetOff then closes without a sound.
    void onSetOn(engine::Node* sender);
    void onSetOff(engine::Node* sender);
    void onMusicOn(engine::Node* sender);
    void onMusicOff(engine::Node* sender);
    void onHome(engine::Node* sender);
    void onMap(engine::Node* sender);
    void onCommon(engine::Node* sender);
    void onMore(engine::Node* sender);
    void onSave(engine::Node* sender);
    void onCollect(engine::Node* sender);
    void onNext(engine::Node* sender);
    void onLast(engine::Node* sender);

    // Shows or hides the next (last) button; showing it bursts stars at it and rings a chime.
    void onNextVisible(bool show) override;
    bool getIsNextVisible() const override;
    void addStepEndView() override;
    void onLastVisible(bool show);

    engine::ImageButton* getCollectButton() const { return m_collect.get(); }
    engine::ImageButton* getNextButton() const { return m_next.get(); }
    engine::ImageButton* getLastButton() const { return m_last.get(); }
    engine::ImageButton* getSetOnButton() const { return m_setOn.get(); }
    engine::ImageButton* getSetOffButton() const { return m_setOff.get(); }
    engine::ImageButton* getHomeButton() const { return m_home.get(); }
    engine::ImageButton* getMusicOnButton() const { return m_musicOn.get(); }
    engine::ImageButton* getMusicOffButton() const { return m_musicOff.get(); }
    engine::ImageButton* getSaveButton() const { return m_save.get(); }
    engine::ImageButton* getCommonButton() const { return m_common.get(); }
    engine::ImageButton* getMapButton() const { return m_map.get(); }
    MoreGamesBtnView* getMoreGamesView() const { return m_moreGames.get(); }
    MiniGameView* getMiniGameView() const { return m_miniGame.get(); }
    engine::Menu* getSetMenu() const { return m_setMenu.get(); }

    // True while the column is open: its close button is shown on screen.
    bool getIsColumnOpen() const;

    static constexpr float kMargin = 10.0f;
    // The wait between a finished step's balloons and the switch to the map.
    static constexpr float kStepEndSeconds = KivoStepBar::kStepEndSeconds;

private:
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // One column step: the settings button's width and the margin, at the small scale.
    float columnStep() const;
    // True on the burn and sprain screens, which keep the next tap for themselves.
    bool onHandOverNext();
    // Balloons, the cheer and, after 2.5 s, the switch to `scene`.
    void onStepEnd(CURRENTSCENE scene);

    std::shared_ptr<engine::ImageButton> m_collect;
    std::shared_ptr<engine::ImageButton> m_next;
    std::shared_ptr<engine::ImageButton> m_last;
    std::shared_ptr<engine::ImageButton> m_setOn;
    std::shared_ptr<engine::ImageButton> m_setOff;
    std::shared_ptr<engine::ImageButton> m_home;
    std::shared_ptr<engine::ImageButton> m_musicOn;
    std::shared_ptr<engine::ImageButton> m_musicOff;
    std::shared_ptr<engine::ImageButton> m_save;
    std::shared_ptr<engine::ImageButton> m_common;
    std::shared_ptr<engine::ImageButton> m_map;
    std::shared_ptr<MoreGamesBtnView> m_moreGames;
    std::shared_ptr<MiniGameView> m_miniGame;
    std::shared_ptr<engine::Menu> m_setMenu;
    std::shared_ptr<engine::Menu> m_stepMenu;
    float m_margin = kMargin;
};
