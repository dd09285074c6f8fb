#pragma once

#include <memory>
#include <string>

#include "game/ui/KivoDropView.h"

namespace engine {
class Texture;
}

// One item of a KivoListView: its picture "icon" (over an optional background with tag 111), the
// item's number and name, and a lock badge when the item is locked.
class KivoListIconView : public KivoDropView {
public:
    KIVO_CREATE_FUNC(KivoListIconView)

    static constexpr const char* kIconName = "icon";
    static constexpr int kBgTag = 111;

    // The icon was chosen (a tap, or released after a drag out of the list).
    virtual void onClick() {}

    // A negative number marks an icon that never comes out of its list.
    virtual int getIconNum() const { return m_iconNum; }
    virtual void setIconNum(int number) { m_iconNum = number; }
    virtual int getIconStyle() const { return m_iconStyle; }
    virtual void setIconStyle(int style) { m_iconStyle = style; }
    // The owning list; null once it is gone.
    virtual engine::Node* getListView() const { return m_listView.lock().get(); }
    virtual void setListView(engine::Node* list);
    // The picture that is dragged and flown for this icon.
    virtual const std::string& getFileName() const { return m_fileName; }
    virtual void setFileName(const std::string& file) { m_fileName = file; }
    // The item's name in the lock table.
    virtual const std::string& getIconName() const { return m_iconName; }
    virtual void setIconName(const std::string& name) { m_iconName = name; }
    virtual bool getIsLock() const { return m_isLock; }
    virtual void setIsLock(bool locked) { m_isLock = locked; }

    // A background picture (tag 111); the icon takes its size.
    void addBgFile(const std::string& fileName);
    // The item's picture: from `texture` when given, else from `fileName` (over the background when
    // there is one). Either way `fileName` is what is dragged, and a locked item gets its badge.
    void addFile(const std::string& fileName, const std::shared_ptr<engine::Texture>& texture = nullptr);
    // Selected: the picture turns grey and pulses; otherwise white and still.
    void onClickEffect(bool selected);

private:
    int m_iconNum = 0;
    int m_iconStyle = 0;
    std::weak_ptr<engine::Node> m_listView;
    std::string m_fileName;
    std::string m_iconName;
    bool m_isLock = false;
};
