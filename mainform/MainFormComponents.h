#pragma once
// The named components of the main window, as lists that the window's class
// turns into fields and that its build table fills. Each name is the field's
// name and the component's objectName.
//
// X(name) entries only; a component that the window never creates (a panel or
// page of a feature this build lacks) is in ZOV_REMOVED_COMPONENTS and stays
// null.

// Menus and submenus of the menu bar, the pop-up menus and the drop-down menus.
#define ZOV_MENUS(X)                                                                                                 \
    X(MainFileSubmenu) X(FileNewFromTemplate) X(FileRecentFiles) X(FileOpenFromRecentFolder)                         \
    X(FileSaveAsToRecentFolder) X(FilePrintOptionsSubmenu)                                                           \
    X(Edit1) X(EditSelection) X(FoldSubmenu)                                                                          \
    X(MainSearchSubmenu) X(SearchReplaceIInAllOptions)                                                                \
    X(MainViewSubmenu) X(ViewEditorSubmenu) X(ViewGutterBars) X(ViewMenus) X(ViewWindows)                             \
    X(ViewWindowsResultsWindowTabs) X(ViewToolbars) X(ViewInserters)                                                  \
    X(TagsMenu) X(TagsInsertTimeDateSubmenu) X(TagsDeclarations) X(TagsEntities) X(TagsForms) X(TagsFrames)           \
    X(TagsHeadings) X(TagsLists) X(TagsMediaEmbedding) X(TagsMetaTags) X(TagsTables) X(TagsTextFormatting)            \
    X(Tools1) X(ToolsTidyProfilesSubmenu)                                                                             \
    X(Options) X(OptionsValidatorEngineOptions) X(OptionsLogging) X(OptionsInserters) X(OptionsCSSInserter)           \
    X(OptionsTagInserter) X(OptionsJavaScriptInserter) X(OptionsPHPInserter) X(OptionsUserInserter)                   \
    X(OptionsHTMLConfigurationEditor) X(OptionsEditConfigurationFiles)                                                \
    X(DragAndDropMenu)                                                                                                \
    X(MainHelpSubmenu) X(HelpLinks) X(HelpLinksAccessibility) X(HelpLinksStandards)                              \
    X(EditorPopupMenu) X(EditorPopupSelection) X(EditorPopupChangeCase) X(EditorPopupEncloseLines)                    \
    X(EditorPopupRemove) X(EditorPopupSortLines) X(EditorPopupInsert) X(EditorPopupFoldSubmenu)                       \
    X(EditorPopupToggleBookmark) X(EditorPopupGotoBookmark)                                                           \
    X(GenericEditViewPopup)                                                                                           \
    X(ResultsPopupMenu) X(ResultsPopupCopyToClipboard) X(ResultsPopupLinks) X(ResultsPopupMessageOptions)             \
    X(ResultsPopupChangeMessageType) X(ResultsPopupTabs) X(ResultsPopupOptions)                                       \
    X(StatusBarPopupMenu) X(DockPopup)

// Menu items, toolbar buttons and the window's hidden short-cut items.
#define ZOV_ITEMS(X)                                                                                                 \
    /* File */                                                                                                        \
    X(FileNew) X(FileOpen) X(FileOpenWithEncoding) X(FileOpenFromTheWeb) X(FileReload) X(FileReloadAll) X(FileSave)   \
    X(FileSaveWithEncoding) X(FileSaveAs) X(FileSaveCopy) X(FileSaveAll) X(FileClose) X(FileCloseAll)                 \
    X(FileCloseComplete) X(FileCopyPathToClipboard) X(FileOpenFileLocation) X(FilePrint) X(FilePrintPreview)          \
    X(FilePrintHiddenText) X(FilePrintLineNumbers) X(FilePrintSpecialChars) X(FilePageSetup) X(FilePrinterSetup)      \
    X(FileExit)                                                                                                       \
    /* Edit */                                                                                                        \
    X(EditUndo) X(EditRedo) X(EditRedoHidden) X(EditUndoLastMajorChange) X(EditRedoLastMajorChange) X(EditCut)        \
    X(EditHiddenCut) X(EditCopy) X(EditPaste) X(EditSelectAll) X(EditGoToLine) X(EditHiddenIndent)                    \
    X(EditHiddenUnindent) X(EditDeleteToEndOfLine) X(EditDeleteLine) X(EditHiddenShiftPlusEnter)                      \
    X(EditFoldFoldAllTopFolds) X(EditFoldUnfoldAllTopFolds) X(EditFoldFoldAll) X(EditFoldUnfoldAll)                   \
    X(EditFoldFoldCurrentTop) X(EditFoldFoldTopsHere) X(EditFoldFoldAllHere) X(EditFoldUnfoldAllHere)                 \
    X(EditFoldUnfoldTopsHere)                                                                                         \
    /* Search */                                                                                                      \
    X(SearchFind) X(SearchFindAgain) X(SearchReplace) X(SearchReplaceAllOpen) X(SearchDisplayContinueMessage)         \
    X(SearchExcludeWBSource) X(ViewLastReplaceAllOpenResults) X(SearchFindMatchingTag)                                \
    /* View */                                                                                                        \
    X(ViewNextDocument) X(ViewPreviousDocument) X(ViewFirstDocument) X(ViewLastDocument) X(ViewNextMessage)           \
    X(ViewPreviousMessage) X(ViewPreviousResultsPage) X(ViewNextResultsPage) X(ViewNextPreviousResultsPageSep)        \
    X(ViewExternalViewer) X(ViewFullScreen) X(ViewStatusBar) X(ViewLinkInfoPanel) X(ViewSplitView) X(ViewHorzSplit)   \
    X(ViewLineNumbers) X(ViewRightMargin) X(ViewSpecialSymbols) X(ViewWordWrap) X(ViewWrapAtMargin)                   \
    X(ViewWrapSymbol) X(ViewBookmarkGutter) X(ViewFoldBar) X(ViewAllGutterBars) X(ViewLineHighlighting)               \
    X(ViewGutter) X(ViewHorizontalRuler) X(ViewVerticalRuler) X(ViewEditorMainTabs) X(ViewMenusDragAndDrop)           \
    X(ViewMenusTag) X(ViewMenusDynamicHelp) X(ViewResults) X(ViewMessage) X(HideResultsWindow) X(ViewStructure)       \
    X(ViewOpenDocuments) X(ViewShell1) X(ViewShell2) X(ViewResultsTopSep) X(ViewResultsBottomSep) X(ViewWebBrowser)   \
    X(ViewRefreshShellWindows) X(ViewResultsPagesLine) X(ViewResultsPagesGrouped) X(ViewResultsPagesAccessibility)    \
    X(ViewResultsPagesStyles) X(ViewResultsPagesLinks) X(ViewResultsPagesStructure) X(ViewResultsPagesScratch)        \
    X(ViewResultsTabsAll) X(ViewToolbarsMain) X(ViewToolbarsFile) X(ViewToolbarsEditor) X(ViewToolbarsAll)            \
    X(ViewToolbarsNone) X(ViewToolbarsLargeIcons) X(ViewToolbarsLockToolbars) X(ViewTagInserter) X(ViewCSSInserter)   \
    X(ViewJavaScriptInserter) X(ViewPHPInserter) X(ViewUserInserter) X(ViewInsertersAll) X(ViewInsertersNone)         \
    X(ViewRefreshMainWindow)                                                                                          \
    /* Tags */                                                                                                        \
    X(TagsInsertAutoEndTag) X(TagsColor) X(TagsDateTimeDate) X(TagsDateTimeTime) X(TagsDateTimeDateTime)              \
    X(TagsDateTimeTimeDate) X(TagsDateTimeSetFormat) X(TagsDateTimeDate2) X(TagsDateTimeDate3)                        \
    X(TagsDateTimeDateTime2) X(TagsDateTimeDateTime3) X(TagsEndTag) X(TagsStartTag) X(TagsBold) X(TagsItalic)         \
    X(TagsUnderline) X(TagsA) X(TagsBlockquote) X(TagsBreak) X(TagsBreakAndNewline) X(TagsCenter) X(TagsComment)      \
    X(TagsHorizontalRule) X(TagsParagraph) X(TagsHTML401Strict) X(TagsHTML401Transitional) X(TagsHTML401Frameset)     \
    X(TagsXHTML10Strict) X(TagsXHTML10Transitional) X(TagsXHTML10Frameset) X(XHTML111) X(TagsXHTMLBasic)              \
    X(TagsXMLDeclaration) X(TagsXMLUTF8Declaration) X(TagsWMLPrologue) X(TagsEntitiesSpace)                           \
    X(TagsEntitiesDoubleQuote) X(TagsEntitiesLessThan) X(TagsEntitiesGreaterThan) X(TagsEntitiesAmpersand)            \
    X(TagsEntitiesCopyright) X(TagsEntitiesTrademark) X(TagsFormsFORM) X(TagsFormsINPUT) X(TagsFormsOPTION)           \
    X(TagsFormsSELECT) X(TagsFormsTEXTAREA) X(TagsFramesFRAMESET) X(TagsFramesFRAME) X(TagsFramesIFRAME)              \
    X(TagsFramesNOFRAMES) X(TagsHeadingsH1) X(TagsHeadingsH2) X(TagsHeadingsH3) X(TagsHeadingsH4) X(TagsHeadingsH5)   \
    X(TagsHeadingsH6) X(TagsListsOL) X(TagsListsUL) X(TagsListsLI) X(TagsListsDD) X(TagsListsDT) X(TagsListsMENU)     \
    X(TagsMediaAPPLET) X(TagsMediaBGSOUND) X(TagsMediaEMBED) X(TagsMediaIMG) X(TagsMediaOBJECT) X(TagsMetaAuthor)     \
    X(TagsMetaCopyright) X(TagsMetaCSS1) X(TagsMetaCSS2) X(TagsMetaDescription) X(TagsMetaKeywords)                   \
    X(TagsMetaRSACiRating) X(TagsTablesTABLE) X(TagsTablesTR) X(TagsTablesTH) X(TagsTablesTD) X(TagsTablesCAPTION)    \
    X(TagsTablesTHEAD) X(TagsTablesTBODY) X(TagsTablesTFOOT) X(TagsTextACRONYM) X(TagsTextBIG) X(TagsTextBLINK)       \
    X(TagsTextCITE) X(TagsTextCODE) X(TagsTextDEL) X(TagsTextDFN) X(TagsTextEM) X(TagsTextINS) X(TagsTextKBD)         \
    X(TagsTextQ) X(TagsTextS) X(TagsTextSAMP) X(TagsTextSMALL) X(TagsTextSTRIKE) X(TagsTextSTRONG) X(TagsTextSUB)     \
    X(TagsTextSUP) X(TagsTextTT) X(TagsTextVAR) X(TagsTextFONT)                                                       \
    /* Tools */                                                                                                       \
    X(ToolsValidate) X(ToolsBatchWizard) X(ToolsBatchWizardSep) X(ToolsTidy) X(ToolsTidyNoDialog) X(ToolsConvert)     \
    X(ToolsLowercase) X(ToolsUppercase) X(ToolsQuote) X(ToolsStrip) X(ToolsTemplate) X(EditWithUltraEdit)             \
    X(ToolsSpellCheck) X(ToolsSpellCheckAll) X(ToolsToolsOptions) X(ToolsHelp)                                        \
    /* Options */                                                                                                     \
    X(OptionsEditorOptions) X(OptionsValidatorEngineOptionsItem) X(OptionsEnableAccessibilityChecking)                \
    X(OptionsEnableCSSChecking) X(OptionsEnableHTMLTidy) X(OptionsEnableNsgmls) X(OptionsEnablePHP)                   \
    X(OptionsEnableJavaScript) X(OptionsEnableJSLint) X(OptionsLoggingEnable) X(OptionsLoggingView)                   \
    X(OptionsLoggingDelete) X(OptionsWordWrap) X(OptionsWrapAtMargin) X(OptionsSyntaxHighlighting)                    \
    X(OptionsLiveSpell) X(OptionsSpellChecker) X(OptionsCSSInserterEdit) X(OptionsCSSInserterReload)                  \
    X(OptionsTagInserterEdit) X(OptionsTagInserterReload) X(OptionsJavaScriptInserterEdit)                            \
    X(OptionsJavaScriptInserterReload) X(OptionsPHPInserterEdit) X(OptionsPHPInserterReload)                          \
    X(OptionsUserInserterEdit) X(OptionsUserInserterReload) X(OptionsOfflineMode) X(OptionsBeginnerMode)              \
    X(OptionsHTMLConfigurationEdit) X(OptionsEditConfigurationFilesSep)                                               \
    /* Drag and Drop */                                                                                               \
    X(DragDropUseValidator) X(DragDropUseTool) X(DragDropViewDragDropWindow) X(RevalidateLastDocument1)               \
    X(DragDropOptions)                                                                                                \
    /* Help and the menu bar */                                                                                       \
    X(HelpContents) X(HelpOnline) X(HelpGettingStarted) X(HelpStartupTips) X(HelpCheckVersion)                        \
    X(CopyProgramInfoToClipboard) X(HelpOnlineEdition) X(HelpDebugging) X(HelpAboutZOV) X(LinksZOVHome)               \
    X(LinksSupport) X(LinksSupportForum) X(LinksWhatsNew) X(LinksWorldWideWebConsortium)                              \
    X(LinksRecommendedResources) X(LinksSection508Accessibility) X(LinksWCAG10) X(LinksWCAG20) X(LinksSpecsCSS3)      \
    X(LinksSpecsCSS1) X(LinksSpecsCSS21) X(LinksSpecsHTML401) X(LinksSpecsHTML5) X(LinksSpecsXHTML10)                 \
    X(LinksSpecsXHTML11) X(LinksHTMLCSSReference) X(GiveFeedback)                                                     \
    /* Editor pop-up menu */                                                                                          \
    X(EditorPopupCut) X(EditorPopupCopy) X(EditorPopupPaste) X(EditorPopupSelectAll) X(EditorPopupCapitalize)         \
    X(EditorPopupLowercase) X(EditorPopupUppercase) X(EditorPopupInvertCase) X(EditorPopupEncloseInLI)                \
    X(EditorPopupEncloseInP) X(EditorPopupEncloseInCustomElement) X(EditorPopupRemoveAllBlankLines)                   \
    X(EditorPopupRemoveEveryOtherLineBreak) X(EditorPopupRemoveDuplicateLines) X(EditorPopupRemoveExtraBlankLines)    \
    X(EditorPopupRemoveLineBreaks) X(EditorPopupRemoveTags) X(EditorPopupWhitespaceAtLineEnds)                        \
    X(EditorPopupWhitespaceChars) X(EditPopupSortLinesCaseAscending) X(EditPopupSortLinesCaseDescending)              \
    X(EditPopupSortLinesNoCaseAscending) X(EditPopupSortLinesNoCaseDescending) X(ConvertToReferences)                 \
    X(EditorPopupConvertToEntities) X(EditorPopupChangeReferencesToChars) X(EditorPopupEndInBR) X(EditorPopupIndent)  \
    X(EditorPopupUnindent) X(EditorPopupSpellCheck) X(EditorPopupOpenFile) X(EditorPopupHelp) X(EditorPopupGoToLine)  \
    X(EditorPopupValidate) X(EditorPopupValidateWithWizard) X(EditorPopupReload) X(EditorPopupSave)                   \
    X(EditorPopupClose)                                                                                               \
    /* The pop-up of read-only text views */                                                                          \
    X(GenericMemoPopupCut) X(GenericMemoPopupCopy) X(GenericMemoPopupPaste) X(GenericMemoPopupSelectAll)              \
    X(GenericMemoPopupPrint)                                                                                          \
    /* Results pop-up menu */                                                                                         \
    X(ResultsPopupValidateHTML) X(ResultsPopupValidateWithWizard) X(ResultsListRefresh) X(ResultsListClear)           \
    X(ResultsPopupCopyInText) X(ResultsPopupCopySelectedInText) X(ResultsPopupCopyInXML) X(ResultsPopupExportLinksAll) \
    X(ResultsPopupExportLinksBad) X(LinksPlayBtn) X(LinksStopBtn) X(ResultsPopupResetLinkCache)                       \
    X(ResultsPopupShowOnlyBadLinks) X(ResultsPopupCopyLinkToClipboard) X(LinksNetworkOptionsBtn) X(ResultsPopupLinksSep) \
    X(ResultsPopupChangeToError) X(ResultsPopupChangeToWarning) X(ResultsPopupChangeToMessage)                        \
    X(ResultsPopupChangeToComment) X(ResultsPopupChangeToIgnore) X(ResultsPopupDisableMessageUsingID)                 \
    X(ResultsPopupDisableMessageUsingExactMatch) X(ResultsPopupMessageIDOptions) X(ResultsPopupFlagOptions)           \
    X(ResultsPopupMessageOptionsSeparatorItem) X(ResultsPopupOptionsSelectText) X(ResultsPopupOptionsSingleClickFocus) \
    X(ResultsPopupOptionsViewMessageWindow) X(ResultsWindowShowToolTips) X(ResultsPopupHideResultsWindow)             \
    X(ResultsPopupQuickHelp)                                                                                          \
    /* Status bar pop-up menu */                                                                                      \
    X(HideStatusBar)                                                                                                  \
    /* Main toolbar */                                                                                                \
    X(ValidateBigBtn) X(SpellCheckBigBtn) X(SpellCheckBtnItem) X(SpellCheckAllBtnItem) X(SpellingOptions) X(TidyBtn)  \
    X(TidyWithDialogBtn) X(TidyNoDialogBtn) X(TidyBtnSep) X(HelpContentsBtn) X(HelpContentsBtnItem)                   \
    X(HelpCheckVersionBtn)                                                                                            \
    /* File toolbar */                                                                                                \
    X(FileNewBtn) X(FileOpenBtn) X(FileOpenFromTheWebBtn) X(FileSaveBtn)                  \
    X(FileSaveAllBtn) X(FileReloadBtn) X(FileReloadAllBtn) X(FileCloseBtn) X(FilePrintBtn) X(FilePrintSubmenuBtn)     \
    X(TBItem10)                                                                                                       \
    /* Editor toolbar */                                                                                              \
    X(EditUndoBtn) X(EditRedoBtn) X(EditCutBtn) X(EditCopyBtn) X(EditPasteBtn) X(SearchFindBtn) X(SearchReplaceBtn)   \
    X(UnindentBtn) X(IndentBtn) X(ValidateBtn) X(SpellCheckSmallBtn) X(ViewLineNumbersBtn) X(ViewGutterBtn)           \
    X(OptionsWordWrapBtn) X(LineHighlightButton) X(ViewSymbolsBtn) X(ViewSplitViewBtn) X(ViewHorzSplitBtn)            \
    X(ViewFullScreenBtn) X(FirstTabBtn) X(LastTabBtn) X(FileCloseSmallBtn) X(ViewExternalBtn) X(SpTBXItem4)           \
    X(SpTBXItem7) X(ViewShell1Btn) X(TBSeparatorItem12) X(ViewBrowserBtn) X(PreviousResultsTabBtn)                    \
    X(NextResultsTabBtn) X(TBXSeparatorItem12)

// Toolbars (each its own QToolBar).
#define ZOV_TOOLBARS(X) X(EditorMainMenuSPX) X(MainToolbarSPX) X(FileToolbarSPX) X(EditorToolbarSPX)

// Panels, pages, views and controls of this build that other code addresses by name.
#define ZOV_REMOVED_COMPONENTS(X)                                                                                    \
    X(OpenedListView) X(OpenDockablePanelSPX) X(StructureDockablePanelSPX) X(Shell1DockablePanelSPX)                 \
    X(Shell2DockablePanelSPX) X(ScratchSheet) X(StylesSheet) X(StructureSheet) X(LinksSheet) X(LineSheet)            \
    X(GroupedSheet) X(AccessibilitySheet) X(BrowserSheet) X(WebBrowserPanelSPX) X(ResultsLineListView)
