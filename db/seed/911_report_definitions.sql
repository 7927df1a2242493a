-- The reports every installation has: their folders in the reports submenus, layouts, run
-- entries, data queries and questions (the report manager runs them; docs/reports.md).
--   key "1" (a school's main window): "Класи школи" (a grid of the year's classes, the year
--   from the settings) and "Години вчителів" (an Excel book from the template below);
--   the study-plan list: "Навчальний план" (the plan's disciplines and hours, the typical
--   plan's hours by parallel as a cross table), bound to the list's current plan;
--   the system-log submenu of administrators: "Журнал входів" (two dates, the second not
--   before the first, and a check list of users).
-- Report roles see the folders of "UM_TAVN_REPORT_%"; the logs only administrators.

insert into tavn.rm_folder (folder_id, folder_name, menu_id, menu_order) values
  ('RMF_SCHOOL01', 'Звіти школи', '1', 1),
  ('RMF_PLANS001', 'Навчальні плани', 'R0A9BQQ1LJUE', 1),
  ('RMF_SYSLOG01', 'Журнали', 'T12IW22M4S6P', 1);
insert into tavn.rm_folder_access (folder_id, role_mask) values
  ('RMF_SCHOOL01', 'UM_TAVN_REPORT_%'),
  ('RMF_PLANS001', 'UM_TAVN_REPORT_%'),
  ('RMF_SYSLOG01', 'UM_TAVN_ADMIN%');

insert into tavn.rm_dfm (dfm_id, title, report_type, short_title, is_log, dfm) values
  ('RMD_CLASSES1', 'Класи школи', 1, 'Класи школи', 0, null),
  ('RMD_HOURS001', 'Години вчителів за класами і дисциплінами', 2, 'Години вчителів', 0, null),
  ('RMD_PLAN0001', 'Навчальний план', 0, 'Навчальний план', 0, $layout$<?xml version="1.0" encoding="UTF-8"?>
<report version="1" pageWidth="842" pageHeight="595" marginLeft="28" marginTop="28" marginRight="28" marginBottom="28" size="9">
  <title height="42">
    <label width="786" height="20" size="14" bold="1" align="center">%Назва звіту</label>
    <field top="22" width="786" height="16" align="center" pipeline="Header" field="PLAN_TITLE"/>
  </title>
  <pageHeader height="96">
    <label width="200" height="96" border="lrtb" align="center" bold="1">Дисципліна</label>
    <label left="200" width="100" height="36" border="lrtb" align="center" wordWrap="1" bold="1">Інваріантна частина</label>
    <label left="300" width="100" height="36" border="lrtb" align="center" wordWrap="1" bold="1">Варіативна частина</label>
    <label left="200" top="36" width="50" height="60" border="lrtb" align="center" wordWrap="1">І півріччя</label>
    <label left="250" top="36" width="50" height="60" border="lrtb" align="center" wordWrap="1">ІІ півріччя</label>
    <label left="300" top="36" width="50" height="60" border="lrtb" align="center" wordWrap="1">І півріччя</label>
    <label left="350" top="36" width="50" height="60" border="lrtb" align="center" wordWrap="1">ІІ півріччя</label>
    <label left="400" width="264" height="18" border="lrtb" align="center" bold="1">Типовий план, годин на тиждень</label>
  </pageHeader>
  <detail pipeline="Plan" height="16">
    <field width="200" height="16" pipeline="Plan" field="DISCIPLINE_NAME" border="lrtb"/>
    <field left="200" width="50" height="16" pipeline="Plan" field="HOUR_HALF_YEAR1" format="0.0" align="center" border="lrtb"/>
    <field left="250" width="50" height="16" pipeline="Plan" field="HOUR_HALF_YEAR2" format="0.0" align="center" border="lrtb"/>
    <field left="300" width="50" height="16" pipeline="Plan" field="EXTRA_HOUR_HALF_YEAR1" format="0.0" align="center" border="lrtb"/>
    <field left="350" width="50" height="16" pipeline="Plan" field="EXTRA_HOUR_HALF_YEAR2" format="0.0" align="center" border="lrtb"/>
  </detail>
  <summary height="24">
    <label top="6" width="130" height="16">Дисциплін у плані:</label>
    <recCount left="130" top="6" width="40" height="16" pipeline="Plan"/>
  </summary>
  <pageFooter height="18">
    <variable kind="date" top="2" width="200" height="14"/>
    <variable kind="pageNofM" left="586" top="2" width="200" height="14" align="right"/>
  </pageFooter>
  <crossTab titlePipeline="Parallels" titleBand="pageHeader" detailBand="detail" idField="PARALLEL_ID" nameField="PARALLEL_NAME"
            top="18" left="400" width="22" titleHeight="78" valuePipeline="Hours" valueIdField="PARALLEL_ID" valueField="HOURS"/>
</report>$layout$),
  ('RMD_LOGONS01', 'Журнал входів у програму', 0, 'Журнал входів', 1, $layout$<?xml version="1.0" encoding="UTF-8"?>
<report version="1" pageWidth="595" pageHeight="842" marginLeft="28" marginTop="28" marginRight="28" marginBottom="28" size="9">
  <title height="42">
    <label width="539" height="20" size="14" bold="1" align="center">%Назва звіту</label>
    <label top="22" width="539" height="16" align="center">за період з %Початкова дата по %Кінцева дата</label>
  </title>
  <pageHeader height="20">
    <label width="110" height="20" border="lrtb" align="center" bold="1">Дата і час</label>
    <label left="110" width="90" height="20" border="lrtb" align="center" bold="1">Користувач</label>
    <label left="200" width="170" height="20" border="lrtb" align="center" bold="1">П.І.Б.</label>
    <label left="370" width="90" height="20" border="lrtb" align="center" bold="1">Адреса</label>
    <label left="460" width="79" height="20" border="lrtb" align="center" bold="1">Версія</label>
  </pageHeader>
  <detail pipeline="Logons" height="14">
    <field width="110" height="14" pipeline="Logons" field="LOGON_DATE" format="dd.MM.yyyy HH:mm:ss" border="lrtb"/>
    <field left="110" width="90" height="14" pipeline="Logons" field="USER_NAME" border="lrtb"/>
    <field left="200" width="170" height="14" pipeline="Logons" field="FIO" border="lrtb"/>
    <field left="370" width="90" height="14" pipeline="Logons" field="CLIENT_ADDRESS" border="lrtb"/>
    <field left="460" width="79" height="14" pipeline="Logons" field="PROGRAM_VERSION" border="lrtb"/>
  </detail>
  <summary height="24">
    <label top="6" width="60" height="16">Входів:</label>
    <recCount left="60" top="6" width="60" height="16" pipeline="Logons"/>
  </summary>
  <pageFooter height="18">
    <variable kind="dateTime" top="2" width="200" height="14"/>
    <variable kind="pageNofM" left="339" top="2" width="200" height="14" align="right"/>
  </pageFooter>
</report>$layout$);
-- The Excel template of "Години вчителів": the title (<#Назва звіту>) and year (<#Рік>), the
-- band "Hours" ('Години'!A5:D5: teacher, discipline, class or group, hours) and its sum.
update tavn.rm_dfm set excel_template = decode(
  '504b030414000000080071b38f5d07414d6281000000b100000010000000646f6350726f70732f6170702e786d6c4d8e3d0b02311044ffca71bdb741'
  'c1426240d052b0b20f7b1b2f906443b2427ebe39c18f6e1e6f1846df0a672ae2a90e2d86548fe322920f0015178ab64e5da76e1c9768a56379003be7'
  '91ce8ccf484960abd41ea809a599e64dfe0e8e469f720e1ead784ee6eab1706527c3a521050dff726ddea9d435ef26f5961fd6f03b695e504b030414'
  '000000080071b38f5d7785c5bfef0000002b02000011000000646f6350726f70732f636f72652e786d6ccd92514bc33010c7bf8ae4bdbd36d509a1cb'
  '8b634f0a8203c5b790dcb6609386e4a4ddb737ad5b87e807f03177fffcee7770ad0e42f7119f631f3092c57433bace27a1c39a1d89820048fa884ea5'
  '32277c6eeefbe814e5673c4050fa431d107855adc02129a348c1042cc24264b2355ae8888afa78c61bbde0c367ec6698d1801d3af494a02e6b60729a'
  '184e63d7c21530c108a34bdf05340b71aefe899d3bc0cec931d925350c433934732eef50c3dbd3e3cbbc6e617d22e535e65fc90a3a055cb3cbe4d7e6'
  '61b3db32c92bbe2a6a5ed4773bce05bf17cdedfbe4fac3ef2aec7a63f7f61f1b5f04650bbfee427e01504b030414000000080071b38f5d995c9c2310'
  '0600009c27000013000000786c2f7468656d652f7468656d65312e786d6ced5a5b73da38147eefafd07867f66d0bc63681b6b413736976dbb49984ed'
  '4e1f8511588d6c796491847fbf473610cb960ded924dba9b3c042ce9fbce4547e7e83879f3ee2e62e8868894f27860d92fdbd6bbb72fdee057322411'
  '413019a7aff0c00aa54c5eb55a6900c3387dc91312c3dc828b084b7814cbd65ce05b1a2f23d6eab4dbdd5684696ca1184764607d5e2c6840d054515a'
  '6f5f20b4e51f33f815cb548d65a30113574126b988b4f2f96cc5fcdade3e65cfe93a1d32816e301b58207fce6fa7e44e5a88e154c2c4c06a673f566b'
  'c7d1d2488082c97d9405ba49f6a3d31508320d3b3a9d58ce767cf6c4ed9f8ccada74346d1ae0e3f17838b6cbd28b701c04e051bb9ec29df46cbfa441'
  '09b4a369d064d8f6daae91a6aa8d534fd3f77ddfeb9b689c0a8d5b4fd36b77ddd38e89c6add0780dbef14f87c3ae89c6abd074eb692627fdae6ba4e9'
  '16684246e3eb7a1215b5e540d32000587076d6ccd203965e29fa75941ad91dbbdd415cf058ee398911fec6c504d669d219963446729d90050e0037c4'
  'd14c507caf41b68ae0c292d25c90d6cf29b5501a089ac881f5478221c5dcaffdf597bbc9a4337a9d7d3ace6b947f69ab01a7edbb9bcf93fc73e8e49f'
  'a793d74d42ce70bc2c09f1fb235b6187276e3b13723a1c67427ccff6f691a52532cfeff90aeb4e3c671f5696b05dcfcfe49e8c7223bbddf6587df64f'
  '476e23d7a9c0b322d7944624459fc82dbae41138b5490d32133f089d86986a501c02a4093196a186f8b4c6ac11e0137db7be08c8df8d88f7ab6f9a3d'
  '57a15849da84f810461ae29c73e673d16cfb07a546d1f655bcdca3975815019718df34aa352cc5d67895c0f1ad9c3c1d1312cd940b06418697242612'
  'a9397e4d4813fe2ba5dafe9cd340f0942f24fa4a918f69b323a77426cde8331ac146af1b758768d23c7afe05f99c350a1c911b1d02671bb346218469'
  'bbf01eaf248e9aadc2112b423e6219361a72b51681b671a984605a12c6d1784ed2b411fc59ac35933e60c8eccd9175ced6910e11925e37423e62ce8b'
  '9011bf1e86384a9aeda2715804fd9e5ec349c1e882cb66fdb87e86d5336c2c8ef747d4174ae40f26a73fe9323407a39a5909bd84566a9faa87343ea8'
  '1e320a05f1b91e3ee57a780a3796c6bc50ae827b01ffd1da37c2abf882c0397f2e7dcfa5efb9f43da1d2b737237d67c1d38b5bde466e5bc4fbae31da'
  'd7342e28635772cdc8c754af9329d8399fc0ecfd683e9ef1edfad92484af9a592d2316904b81b34124b8fc8bcaf02ac409e8645b2509cb54d365378a'
  '129e421b6ee953f54a95d7e5afb928b83c5be4e9afa1743e2ccff93c5fe7b4cd0b3343b7724beab694beb526384af4b1cc704e1ecb0c3b673c921db6'
  '77a01d35fbf65d76e423a530539743b81a42be036dba9ddc3a389e9891b90ad352906fc3f9e9c5781ae239d904b97d98576de7d8d1d1fbe7c151b0a3'
  'ef3c961dc788f2a221eea18698cfc34387797b5f986795c65034146d6cac242c46b760b8d7f12c14e064602da00783af5102f2525560315bc6032b90'
  'a27c4c8c45e870e7975c5fe3d192e3dba665b56eaf2977196d225239c269981367abcade65b1c1551dcf555bf2b0be6a3db4154ecffe59adc89f0c11'
  '4e160b1248639417a64aa2f31953bee72b49c45538bf4533b6129718bce3e6c7714e53b81276b60f0232b9bb39a97a653167a6f2df2d0c092c5b8859'
  '12e24d5dedd5e79b9cae7a2276fa9777c160f2fd70c9470fe53be75ff45d43ae7ef6dde3fa6e933b484c9c79c5110174450223951c06161732e450ee'
  '9290061301cd94c944f0028264a61c8098fa0bbdf20cb92915cead3e397f452c83864e5ed22512148ab00c05211772e3efef936a778cd7fa2c816d84'
  '543264d517ca4389c13d337243d85425f3aeda260b85dbe254cdbb1abe26604bc37a6e9d2d27ffdb5ed43db4173d46f3a399e01eb387739b7ab8c245'
  'acff58d61ef932df3970db3ade035ee6132c43a47ec17d8a8a8011ab62bebaaf4ff9259c3bb47bf181209bfcd6dba4f6dde00c7cd4ab5aa5642b113f'
  '4b077c1f9206638c5bf4345f8f1462ada6b1adc6da310c798058f30ca16638df87459a1a33d58bac398d0a6f41d540e53fdbd40d68f60d341c91055e'
  '3199b636a3e44e0a3cdcfeef0db0c2c48ee1ed8bbf01504b030414000000080071b38f5d12011887ab020000bb07000018000000786c2f776f726b73'
  '68656574732f7368656574312e786d6c8d55db6ee23010fd952895aa5d69452e242140884413b620158aca76f7b172c181a849ccdaa674ff7e7d4b9a'
  '506e0f608f3de7cc9919c70ef608bf910d8454fbc8b3820cf40da5db9e6190e506e680b4d016166c274138079499786d902d866025407966d8a6e919'
  '39480b3d0cc4da1c8701dad12c2de01c6b6497e700ffbb8319da0f744b2f179ed2f586f205230cb6600d17903e6fe7985946c5b24a73589014151a86'
  'c9401f5abdd8e3fec2e1770af7a436d77826af08bd7163b21ae826170433b8a49c01b0e11d4630cb381193f15771ea55480eaccf4bf69f227796cb2b'
  '203042d99f74453703ddd7b5154cc02ea34f683f862a1f97f32d5146c4bfb697be6d4fd7963b4251aec04c419e1672041faa0e3580ed9f00d80a601f'
  '00ac5311da0ad03e043827008e0238a232321551871850100618ed35ccbd191b9f88620a344b3f2d78db1714b3dd94e168789bd1fecded8d65baed3e'
  '1f3ab61cba7270ca45edcbaa6599c2eaaac1eadfae693f302853c5b98d25fb31359524bb92649f12f3558714d075eb8bbe70b14c19d8977bbeb22c29'
  'd5f7eb1a7dbbdfd33e53f50ef62e08772ae18ea8e539f98e5d17ec374ad4e91cc86fc61421eeae08e13412963de936171b91ac46a158118fc48d2ec7'
  '75cd1a69d58b6eff873c1b2a63bf3a0d9f3a8e878caf4855c6f23d49e335727455a7abb4b45aad9553c7af23cb06b8c71bd068ba5b35dd1532dbe73e'
  'a031da61d21a4de72fb3e174f4f538c9d65e4d144f16d164fe30998dcef14557f3dd3f3d3e9f95164b2ae732d5afd1301a4f66f72f0f8fc3f8c277e3'
  '95258c3c41ef9e3b5cddda69ae3e6dd536b7b47ac7b44b721e2c0917cfd36fb1db8bddef819184c13bf37baf2b336a37257fd6a600afd38268194c98'
  '34b3d5611ab17c2aa441d1565c9eaf88b2ab584c37ec7585983bb0fd04215a1afc3eaedeebf03f504b030414000000080071b38f5dec12f57fe10200'
  '00660d00000d000000786c2f7374796c65732e786d6cdd57dd6e9b30147e15c4038c043616a6106943ab34699b2ab517bb7582014bc666c674a44f3f'
  '1f9b909ffa44edd4de0cd4609fcfe73bbfb6d575aff79cde3594ea606cb9e8f3b0d1bafb1445fdaea12de9dfc98e0a835452b5449ba9aaa3be539494'
  '3d28b53c8a178b346a0913e1662d86f6a6d57db09383d079b808a3cdba92e228494227304b494b8307c2f3b0209c6d15b36b49cbf8de896310ec2497'
  '2ad0c6159a874b90f48f0e5eba197839f1b44c4805c2c85970bfdb69f999eefbabcb26c07e7ab380717e1e80116cd61dd19a2a71632656c70a9f40c1'
  '34bedf7726825a91fd32fe103e5ba1979c9560b22e6c2654bd35695d7cb5afa539519d49edc778be95aaa46af63d0e0fa2cd9ad34a1b75c5ea06be5a'
  '7611805acbd60c4a466a29880deca071aa19d8b6c943dd98b21f682e8586f352e40c5c4a6713d3c078bea39cdfc1aa5fd5ecfed2b83f5681ebb16f25'
  'b45700253a0c4dccd3d0d1b809f09fb239ee13da8fff441b74ec41ea2f838947d8f9ef416a7aab68c5463b1fabd93ec6be7c53f6f8c81e9fb21baba4'
  'ebf8fe3367b568a9cbecb30d6ed6e4a0173452b147630d36cece08a80a833f8a74f774d487ad34562fcfee0bdcb98c3f7e53767f765fab76f16bb347'
  '53a79f6ca7b3cd344b03388cf3f0279cf1fc48116c07c63513d3ac616549c5933d65e835d99a4be48cdfac2f694506aeef67300f8fe31fb464439bcd'
  'ab6e21ac69d571fc1dce95653adf04c61613251d69594c5373209e9d8ceeb167d20572631f3f82e938cc8f0086d9c13cc0749c1666e77f8a6785c6e3'
  '30ccb7951759a13a2b54c769f990c2be981dbf4e661e7fa4599624698a65b428bc1e1458ded214fefc6c986fa081d9014b2fcb355e6dbc43aef70156'
  'd36b1d82458a772216299e6b40fc79038d2cf3571bb3031a5815b0de01fb7e3bd0537e9d2481aa62be613b1847b20c43a017fd3d9aa648765278fdf5'
  'c176499264991f01ccef41926008ec461cc13c001f302449ec3d78711f45877b2a3afe67b5f90b504b030414000000080071b38f5d978abb1cc00000'
  '00130200000b0000005f72656c732f2e72656c739d92b96ec3300c407fc5d09e3007d021883365f11604f90156a20fd812058a459dbfafdaa571900b'
  '19793d3c12dc1e6940ed38a4b68ba918fd1052695ad5b80148b6258f69ce9142aed42c1e3587d24044db6343b05a2c3e402e1966b7bd6416a773a457'
  '885cd79da53ddb2f4f416f80af3a4c714269484b330ef0cdd27f32f7f30c3545e54a23955b1a78d3e5fe76e049d1a12258169a45c9d3a21da57f1dc7'
  'f690d3e9af6322b47a5be8f97168540a8edc63258c7162b4fe3582c90fec7e00504b030414000000080071b38f5def03d4bb64010000770200000f00'
  '0000786c2f776f726b626f6f6b2e786d6c8d51414ec33010fc4ab02af546da8a225135951015b412820a50ef6eb26956b5bdd1daa1d06ff0150e5ce0'
  '0d79124e42442a2e9cd6336bcfce8ea77be2dd866817bc68656c2432e7f24918da38032ded29e5607c2725d6d279c8dbd0e60c32b11980d32a1c0d06'
  'e7a19668c46cda6aad38ec0272103b24e3c98a5823eced6fbf82c1335adca042f71a89faac40041a0d6a3c40128981086c46fb05311ec838a91e6326'
  'a522316c1a6b6087f11ffab132f92437b6669cdc3c486f2412e7032f98225b57dfa8f5a5f7f80cfe72830a47d7a81cf05c3ab8612a7234db4ac66f11'
  '76d6a873686b13e284ff1323a529c630a7b8d0605c932383aa0c1a9b616e4560a48648946fe557f95e7e949fe547b5969fb34c9a159df7d6098c27e8'
  '1bbc4c1a97adb504523490dc79b563f4336041055b31eb7707f54f7a97bdf1a437ef8da761e7c9ec0879391f7abce2a02ab5abd1d97878e1c32d94ba'
  'f2dcbdb92599b4b9b57f3efb06504b030414000000080071b38f5d241e9ba2ad000000f80100001a000000786c2f5f72656c732f776f726b626f6f6b'
  '2e786d6c2e72656c73b5913d0e83300c85af12e5003550a943054c5d582b2e1005f3231212c5ae0ab72f8501903a7461b29e2d7fefc94e9f6814776e'
  'a0b6f324466b06ca64cbecef00a45bb48a2ecee3304f6a17ace2598606bcd2bd6a109228ba41d833649eee99a29c3cfe437475dd697c38fdb238f00f'
  '30bc5de8a94564294a151ae44cc268b636c152e2cb4c96a2a832198a2a96705a20e2c9206d69567db04f4eb4e7791737f745aecde309aedf0c707874'
  'fe01504b030414000000080071b38f5d6590799219010000cf030000130000005b436f6e74656e745f54797065735d2e786d6cad934d4ec3301085af'
  '12655b252e2c58a0a61b600b5d7001634f1aabfe93675ad2db334eda4aa01215854dac78debccf9e97acde8f11b0e89df5d8941d517c140255074e62'
  '1d2278aeb4213949fc9ab6224ab5935b10f7cbe58350c11378aa287b94ebd533b4726fa978e9791b4df04d99c062593c8dc2cc6a4a19a3354a12d7c5'
  'c1eb1f94ea44a8b973d06067222e58508aab845cf91d70ea7b3b404a4643b191895ea56395e8ad403a5ac07adae2ca1943db1a053aa8bde3961a6302'
  'a9b1032067ebd174314d269e308ccfbbd9fcc1660ac8ca4d0a1139b1047fc79d23c9dd5564234864a6af7821b2f5ecfb414e5b83be91cde3fd0c6937'
  'e4816258e6cff87bc617ff1bcef111c2eebf3fb1bcd64e1a7fe68be13f5e7f01504b0102140314000000080071b38f5d07414d6281000000b1000000'
  '100000000000000000000000800100000000646f6350726f70732f6170702e786d6c504b0102140314000000080071b38f5d7785c5bfef0000002b02'
  '00001100000000000000000000008001af000000646f6350726f70732f636f72652e786d6c504b0102140314000000080071b38f5d995c9c23100600'
  '009c2700001300000000000000000000008001cd010000786c2f7468656d652f7468656d65312e786d6c504b0102140314000000080071b38f5d1201'
  '1887ab020000bb07000018000000000000000000000080810e080000786c2f776f726b7368656574732f7368656574312e786d6c504b010214031400'
  '0000080071b38f5dec12f57fe1020000660d00000d00000000000000000000008001ef0a0000786c2f7374796c65732e786d6c504b01021403140000'
  '00080071b38f5d978abb1cc0000000130200000b00000000000000000000008001fb0d00005f72656c732f2e72656c73504b01021403140000000800'
  '71b38f5def03d4bb64010000770200000f00000000000000000000008001e40e0000786c2f776f726b626f6f6b2e786d6c504b010214031400000008'
  '0071b38f5d241e9ba2ad000000f80100001a0000000000000000000000800175100000786c2f5f72656c732f776f726b626f6f6b2e786d6c2e72656c'
  '73504b0102140314000000080071b38f5d6590799219010000cf03000013000000000000000000000080015a1100005b436f6e74656e745f54797065'
  '735d2e786d6c504b050600000000090009003e020000a41200000000', 'hex') where dfm_id = 'RMD_HOURS001';

insert into tavn.rmfolder_rmdfm (folder_id, dfm_id, menu_order) values
  ('RMF_SCHOOL01', 'RMD_CLASSES1', 1),
  ('RMF_SCHOOL01', 'RMD_HOURS001', 2),
  ('RMF_PLANS001', 'RMD_PLAN0001', 1),
  ('RMF_SYSLOG01', 'RMD_LOGONS01', 1);
insert into tavn.rm_dfm_access (dfm_id, role_mask) values
  ('RMD_CLASSES1', 'UM_TAVN_REPORT_%'),
  ('RMD_HOURS001', 'UM_TAVN_REPORT_%'),
  ('RMD_PLAN0001', 'UM_TAVN_REPORT_%'),
  ('RMD_LOGONS01', 'UM_TAVN_ADMIN%');

insert into tavn.rm_report (report_id, dfm_id, menu_order, menu_caption) values
  ('RMR_CLASSES1', 'RMD_CLASSES1', 1, 'Класи школи'),
  ('RMR_HOURS001', 'RMD_HOURS001', 1, 'Години вчителів'),
  ('RMR_PLAN0001', 'RMD_PLAN0001', 1, 'Навчальний план'),
  ('RMR_LOGONS01', 'RMD_LOGONS01', 1, 'За датою входу');

insert into tavn.rm_variables (variable_id, var_type, var_title, var_field, var_field_list,
                               var_variants_type, default_value, sql_text, is_visible) values
  ('RMV_STUDYYR1', 4, 'Навчальний рік', 'STUDY_YEAR', null, 1, null, null, 1),
  ('RMV_DATEBEG1', 1, 'Початкова дата', 'DATE1', null, 0, null, null, 1),
  ('RMV_DATEEND1', 1, 'Кінцева дата', 'DATE2', null, 0, null, null, 1),
  ('RMV_USERS001', 6, 'Користувачі', 'USER_USERGROUP_ID', 'LOGIN_NAME', 0, null,
   $sql$select u.user_usergroup_id, u.login || coalesce(' (' || u.fio || ')', '') as login_name
          from um_valid_user u where u.is_user = 1 order by u.login$sql$, 1);
insert into tavn.rm_variables_relation (var_id_1, var_id_2, relation) values
  ('RMV_DATEBEG1', 'RMV_DATEEND1', -2);
insert into tavn.rm_query_variables (report_id, variable_id, caption, variable_order) values
  ('RMR_CLASSES1', 'RMV_STUDYYR1', 'Рік', 1),
  ('RMR_HOURS001', 'RMV_STUDYYR1', 'Рік', 1),
  ('RMR_LOGONS01', 'RMV_DATEBEG1', null, 1),
  ('RMR_LOGONS01', 'RMV_DATEEND1', null, 2),
  ('RMR_LOGONS01', 'RMV_USERS001', null, 3);

insert into tavn.rm_pipeline (pipeline_id, report_id, pipeline_name, pipeline_order,
                              master_pipeline_id, sql_text) values
  ('RMP_CLASSES1', 'RMR_CLASSES1', 'Classes', 1, null,
   $sql$select d.department_name as "Клас", dp.parallel_name as "Паралель",
               del.educational_language_name as "Мова навчання"
          from department d
          join dict_parallel dp on dp.parallel_id = d.parallel_id
          left join dict_educational_language del on del.educational_language_id = d.educational_language_id
         where d.study_year_id = :STUDY_YEAR and d.school_id = pck_setting.get_school_id()
         order by d.parallel_id, d.department_name$sql$),
  ('RMP_HOURS001', 'RMR_HOURS001', 'Hours', 1, null,
   $sql$select e.last_name || coalesce(' ' || e.first_name, '') || coalesce(' ' || e.middle_name, '') as emp_name,
               dd.discipline_name, sg.study_group_name as group_name, edg.teaching_load
          from emp_disc_group edg
          join employee e on e.employee_id = edg.employee_id
          join dict_discipline dd on dd.discipline_id = edg.discipline_id
          join study_group sg on sg.study_group_id = edg.study_group_id
          join department d on d.department_id = sg.department_id
         where d.study_year_id = :STUDY_YEAR and d.school_id = pck_setting.get_school_id()
         order by emp_name, dd.discipline_name, sg.study_group_name$sql$),
  ('RMP_PLANHEAD', 'RMR_PLAN0001', 'Header', 1, null,
   $sql$select sp.study_plan_name || ' (типовий план: ' || spt.study_plan_typical_name || ')' as plan_title
          from study_plan sp
          join study_plan_typical spt on spt.study_plan_typical_id = sp.study_plan_typical_id
         where sp.study_plan_id = :Study_plan_id$sql$),
  ('RMP_PLANDISC', 'RMR_PLAN0001', 'Plan', 2, null,
   $sql$select spd.discipline_id, sp.study_plan_typical_id, dd.discipline_name, spd.hour_half_year1,
               spd.hour_half_year2, spd.extra_hour_half_year1, spd.extra_hour_half_year2
          from study_plan_discipline spd
          join study_plan sp on sp.study_plan_id = spd.study_plan_id
          join dict_discipline dd on dd.discipline_id = spd.discipline_id
         where spd.study_plan_id = :Study_plan_id
         order by dd.discipline_name$sql$),
  ('RMP_PLANPARL', 'RMR_PLAN0001', 'Parallels', 3, null,
   $sql$select distinct p.parallel_id, p.parallel_name
          from study_plan sp
          join study_plan_typ_discipline t on t.study_plan_typical_id = sp.study_plan_typical_id
          join dict_parallel p on p.parallel_id = t.parallel_id
         where sp.study_plan_id = :Study_plan_id and t.discipline_id > 0
         order by p.parallel_id$sql$),
  ('RMP_LOGONS01', 'RMR_LOGONS01', 'Logons', 1, null,
   $sql$select l.logon_date, l.user_name, u.fio, l.client_address, l.program_version
          from log_logons l
          join um_valid_user u on lower(u.login) = lower(l.user_name)
         where u.user_usergroup_id = any(&USER_USERGROUP_ID)
           and l.logon_date >= :DATE1::date and l.logon_date < :DATE2::date + 1
         order by l.logon_date$sql$);
-- The typical plan's hours of the master's discipline, by parallel.
insert into tavn.rm_pipeline (pipeline_id, report_id, pipeline_name, pipeline_order,
                              master_pipeline_id, sql_text) values
  ('RMP_PLANHOUR', 'RMR_PLAN0001', 'Hours', 4, 'RMP_PLANDISC',
   $sql$select t.parallel_id,
               case when t.lower_bound = t.upper_bound then trim(to_char(t.lower_bound, '990D9'))
                    else trim(to_char(t.lower_bound, '990D9')) || '-' || trim(to_char(t.upper_bound, '990D9'))
               end as hours
          from study_plan_typ_discipline t
         where t.study_plan_typical_id = :STUDY_PLAN_TYPICAL_ID and t.discipline_id = :DISCIPLINE_ID
         order by t.parallel_id$sql$);
