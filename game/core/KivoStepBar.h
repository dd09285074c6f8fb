#pragma once

// What the step screens ask of the navigation bar. The bar (app/KivoButtonLayer) sits above every
// step, so the app installs it here at start-up; without a bar the calls do nothing.
class KivoStepBar {
public:
    class Bar {
    public:
        virtual ~Bar() = default;
        virtual bool getIsNextVisible() const = 0;
        // Shows or hides the next button; showing it bursts stars at it and rings a chime.
        virtual void onNextVisible(bool show) = 0;
        // The balloons of a finished step, on the main layer.
        virtual void addStepEndView() = 0;
    };

    // The wait between a finished step's balloons and the switch to the map.
    static constexpr float kStepEndSeconds = 2.5f;

    static KivoStepBar* getInstance();

    // The app installs its bar at start-up; a bar that goes first takes itself out.
    void setBar(Bar* bar) { m_bar = bar; }
    Bar* getBar() const { return m_bar; }

    bool getIsNextVisible() const { return m_bar && m_bar->getIsNextVisible(); }
    void onNextVisible(bool show) {
        if (m_bar) m_bar->onNextVisible(show);
    }
    // Offers the next button when it is not shown yet.
    void onOfferNext() {
        if (m_bar && !m_bar->getIsNextVisible()) m_bar->onNextVisible(true);
    }
    void addStepEndView() {
        if (m_bar) m_bar->addStepEndView();
    }

private:
    Bar* m_bar = nullptr;
};
