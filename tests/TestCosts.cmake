# The longest tests, by their measured seconds on a loaded machine: ctest starts the costliest first
# so the run ends soon after its longest test. Only the order depends on these figures; a renamed
# or removed test is simply not found here. Whole games over a room server get a longer budget.
set(cabin_long_games
  PlayCommand.ThreeGamesAreLostInARowOverARoomServer
  RoomsCommand.ThreadsShareTheRoomsOutAndAGamePlaysAcrossThem
  WholeGame.WonThenLostAfterARestartOverARoomServer)
foreach(t ${cabin_long_games})
  set_tests_properties(${t} PROPERTIES COST 1000 TIMEOUT 2400)
endforeach()
foreach(pair
    CommandLine.ACleanPlayPrintsNoWarningsAndVerboseLinesNameDeviceAndTime=192
    PlayCommand.AGameIsWonOverTheEmbeddedRoomService=162
    WholeGame.WonThenLostAfterARestartOverTheInProcessRoomService=151
    CheckCommand.EachBrokenFileGivesItsOneLineFromCheckAndFromPlay=117
    WebDirectorPage.TheControllingPageActsOnlyOnWhatTheScreenShows=98
    PlayCommand.AReturningPairPlaysItsFirstVisitThenSkipsTheTutorialAndTheHowToPlayPages=91
    RoomsCommand.ReportsEachConnectJoinAndLeaveAndItsStatus=90
    RoomsCommand.QuietKeepsOnlyErrors=90
    CommandLine.UsageErrorsSayWhatIsWrongAndExitTwo=90
    Replay.ARecordedLobbyHoldsItsStatesInOrderAndSamplesTenTimesASecond=80
    RoomAttack.GuessedRoomNamesAreBoundedPerAddressAndTheDirectorGetsIn=69
    AGame.EachKeyPickedUpByHandMovesTheDirectorOnAndTheRestartStartsAfresh=64
    RoomAttack.AFloodingPartnerIsDroppedAndTheVrPlayerCarriesOn=43
    Lobby.APersonAtTheTerminalTakesAFirstTimeVrPlayerThroughTheTutorialToTheKnockAndInToTheFirstKey=41
    CryptographyUtils.Md5IsUpperCaseHex=41
    CryptographyUtils.DesCbcMatchesTheStandardCipher=41
    RoomAttack.ConnectionFloodsAndSilentConnectionsAreBoundedAndExpire=39
    Tutorial.TheKnockHintShowsTenSecondsAfterTheDirectorJoins=28
    Tutorial.AKnockBeforeTheHintIsDueKeepsItHidden=28
    Hands.TheTorchTakenOffTheBeltLightsWhereItPointsAndGoesBackDarkWhenLetGo=27
    Lobby.AThirdPlayerFindsTheRoomFull=26
    Hands.TheInventoryButtonHidesTheBeltAndShowsItAgain=26
    Hands.SomethingOutOfReachIsNotGrabbedUntilThePlayerStepsUpToIt=26
    Lobby.AJoinTypedForTheRegionAlreadyConnectedJoinsWithoutReconnecting=23
    CommandLine.TheContentFolderIsFoundOrTheLookSaysWhere=23
    Lobby.AnUnreachableRegionShowsCouldNotConnectAndJoinWorksOnceItIsBack=22
    RoomsCommand.AListenErrorNamesTheCauseAndTheFix=21
    Lobby.NothingTypedShowsNothingAndConnectsNowhere=21
  )
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 t)
  list(GET pair 1 seconds)
  set_tests_properties(${t} PROPERTIES COST ${seconds})
endforeach()
